#pragma once

#include "art/ImageList.h"
#include "ui/SettingsDialog.h"

#include <memory>
#include <optional>

class QLabel;
class QRadioButton;
struct Settings;
namespace Ui {
class OriginalDialDialog;
}

// The original dial dialog: one of the built-in dials of marks, or a dial of the user's own loaded
// from a picture with black or white as its transparent colour. Unlike the other dialogs it is an
// ordinary window that can be resized.
//
// Loading or clearing the user's dial takes effect at once, whether or not the dialog is then
// confirmed: userDialChanged tells the clock. OK confirms the dial chosen (chosenDial()).
class OriginalDialDialog : public SettingsDialog
{
    Q_OBJECT
public:
    OriginalDialDialog(const Settings &settings, const ImageList &originalDials, QWidget *parent = nullptr);
    ~OriginalDialDialog() override;

    // Where the dialog is meant to open.
    static constexpr QPoint DesignedPlace{561, 453};

    // The dial checked; none when no dial is.
    std::optional<qint32> chosenDial() const;

signals:
    void userDialChanged(const ImageList &dials, const QString &file, qint32 mask);

protected:
    void placeOn(const QScreen &screen) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::OriginalDialDialog> ui;
    QList<QLabel *> previews;      // dials 0 to 3
    QList<QRadioButton *> choices; // dials 0 to 3

    // Asks for a picture, then loads it.
    void chooseUserDial();
    void loadUserDial(const QString &path);
    void clearUserDial();
    void removeUserDials();
    void showPreview(int dial);

    ImageList m_dials;
    qint32 m_mask;        // the stored mask setting, as the last load left it
    QString m_lastChosen; // where the chooser starts the next time
};
