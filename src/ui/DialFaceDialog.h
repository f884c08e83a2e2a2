#pragma once

#include "art/ImageList.h"
#include "ui/FixedDialog.h"

#include <memory>
#include <optional>

class QLabel;
class QRadioButton;
struct Settings;
namespace Ui {
class DialFaceDialog;
}

// The original dial dialog: one of the built-in faces of marks, or a face of the user's own loaded
// from a picture with black or white as its transparent colour. Unlike the other dialogs it is an
// ordinary window that can be resized.
//
// Loading or clearing the user's face takes effect at once, whether or not the dialog is then
// confirmed: userFaceChanged tells the clock. OK confirms the face chosen (chosenFace()).
class DialFaceDialog : public FixedDialog
{
    Q_OBJECT
public:
    DialFaceDialog(const Settings &settings, const ImageList &originalFaces, QWidget *parent = nullptr);
    ~DialFaceDialog() override;

    std::unique_ptr<Ui::DialFaceDialog> ui;
    QList<QLabel *> previews;      // faces 0 to 3
    QList<QRadioButton *> choices; // faces 0 to 3

    // Where the dialog is meant to open.
    static constexpr QPoint DesignedPlace{561, 453};

    // The face checked; none when no face is.
    std::optional<qint32> chosenFace() const;
    const ImageList &faces() const { return m_faces; }

    // The chooser's filters: bitmaps, icons and metafiles.
    static QStringList nameFilters();

signals:
    void userFaceChanged(const ImageList &faces, const QString &file, qint32 mask);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadUserFace();
    void clearUserFace();
    void removeUserFaces();
    void showPreview(int face);

    ImageList m_faces;
    qint32 m_mask; // the stored mask setting, as the last load left it
};
