#pragma once
// An outside library of the program folder ("Mirtello.dll", "Corvan.dll", "Brastel.dll" ...).
// Loaded by its exact path in the program folder, never through the library search path, so
// a file planted elsewhere cannot stand in for it. The files keep their Windows names and are
// ELF shared objects exporting plain C functions.
#include <QLibrary>
#include <QString>

class OutsideLibrary {
public:
    OutsideLibrary(const QString &folder, const QString &fileName);
    ~OutsideLibrary();
    OutsideLibrary(const OutsideLibrary &) = delete;
    OutsideLibrary &operator=(const OutsideLibrary &) = delete;

    QString path() const { return m_path; }
    bool exists() const;
    bool load();
    bool isLoaded() const { return m_library.isLoaded(); }
    QString errorString() const { return m_library.errorString(); }

    // The export `name` as a function pointer of type F, or null.
    template <typename F>
    F resolve(const char *name)
    {
        return reinterpret_cast<F>(m_library.resolve(name));
    }

private:
    QString m_path;
    QLibrary m_library;
};
