#pragma once
// A system library (libcrypto, libcurl, libxlsxwriter ...) loaded when it is first needed rather
// than with the program: each of them, with the libraries it pulls in, adds to the start-up
// before the sign-on dialog. The caller keeps a table of the functions it calls, resolved here;
// a library that cannot be loaded, or lacks one of them, leaves the table incomplete and the
// caller fails as it does when the work itself fails.
#include <QLibrary>
#include <QString>

class SystemLibrary {
public:
    // lib<name>.so.<major> from the library search path. It stays loaded for the process: the
    // resolved functions may be kept.
    SystemLibrary(const QString &name, int major);
    SystemLibrary(const SystemLibrary &) = delete;
    SystemLibrary &operator=(const SystemLibrary &) = delete;

    bool isLoaded() const { return m_loaded; }
    // Loaded, and every resolve() found its function.
    bool complete() const { return m_loaded && m_complete; }

    // The export `symbol` into `slot` (null when missing).
    template <typename F>
    void resolve(F &slot, const char *symbol)
    {
        slot = m_loaded ? reinterpret_cast<F>(m_library.resolve(symbol)) : nullptr;
        m_complete = m_complete && slot != nullptr;
    }

    // Tests: libraries made after this look for `replacement` in place of `name` (an empty
    // replacement ends it), to show how a caller fares where a library is missing.
    static void redirect(const QString &name, const QString &replacement);

private:
    QLibrary m_library;
    bool m_loaded = false;
    bool m_complete = true;
};
