#pragma once
// TfrmSetSkin ("皮肤设置"): the user's skin for the whole application. Skins are Qt style
// sheets, the "*.skn" files of the program folder's "skins/"; choosing one previews it at once,
// OK stores the choice for the user (XT_YHCS00 SYSTEMSKIN, read at the next start), Cancel keeps
// the preview for this run only.
//
// The handlers work without exec(): tests choose an item and call them.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

// The entry that stands for no skin.
inline const QString NoSkin = QStringLiteral("无");

// The skin file names of the program folder's "skins/" that a choice may name, sorted as the
// list shows them (case ignored).
QStringList AvailableSkins();
// A skin as the list shows it: its file name without ".skn". A stored choice stays the file name.
QString SkinDisplayName(const QString &fileName);

// Applies a choice to every window: the style sheet of a bare file name in "skins/"; anything
// else ("无", empty, a path, a file that is not there) switches the skin off.
void ApplySkin(const QString &choice);

class TfrmSetSkin : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSetSkin(QWidget *parent = nullptr);

    // The stored choice of CurUserId: "无" when there is none or it is empty.
    QString storedChoice() const { return m_storedChoice; }

    // --- handlers ----------------------------------------------------------------------------
    // The list's choice changed: preview it.
    void ComboBoxChange();
    // The chosen skin's file name, or "无".
    QString chosenSkin() const;
    // Stores the choice and closes; on a database error the message shows and the dialog
    // stays. True when stored.
    bool btnOKClick();
    void btnCancelClick();

private:
    void buildWidgets();
    void FormCreate();
    void connectSignals();

    QLabel *lblSkin = nullptr;
    QComboBox *cmbSkin = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
    QString m_storedChoice;
};

// "皮肤设置": choose the skin of this user.
void ShowSkinDialog();
