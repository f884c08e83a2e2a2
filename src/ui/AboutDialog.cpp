/*
 * Builds the About panel from its form and closes the dialog on a left click there. The
 * constructor installs the dialog as the panel's event filter, so mouse releases on the panel
 * reach eventFilter before the panel handles them.
 */
#include "ui/AboutDialog.h"

#include "ui_AboutDialog.h"

#include "art/Artwork.h"
#include "ui/FormFont.h"

#include <QMouseEvent>

namespace {

void setPixelSize(QWidget *widget, int pixelSize)
{
    // Changes the size in a copy of the widget's own font, so its family and style stay.
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    widget->setFont(font);
}

} // namespace

AboutDialog::AboutDialog(QWidget *parent)
    : SettingsDialog(parent)
    , ui(std::make_unique<Ui::AboutDialog>())
{
    ui->setupUi(this);
    finishForm(nullptr);

    ui->panel->setBackgroundRole(QPalette::Light);
    ui->panel->setAutoFillBackground(true);
    ui->panel->setFont(formFont(24));
    setPixelSize(ui->nameLabel, 19);
    setPixelSize(ui->versionLabel, 16);
    ui->makerLabel->setFont(formFont(11));
    ui->icon->setPixmap(Artwork::programIcon().pixmap(32, 32));
    for (QLabel *label :
         {static_cast<QLabel *>(ui->nameLabel), ui->rule, static_cast<QLabel *>(ui->versionLabel), ui->makerLabel})
        label->adjustSize(); // the labels size themselves to their text

    // Clicks on the icon, the name and the version go through to the panel; the dashed line and the
    // maker's line keep theirs.
    ui->icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->rule->setAttribute(Qt::WA_NoMousePropagation);
    ui->makerLabel->setAttribute(Qt::WA_NoMousePropagation);
    ui->panel->installEventFilter(this);
}

// Defined here, where Ui::AboutDialog is a complete type, which unique_ptr needs to delete it.
AboutDialog::~AboutDialog() = default;

bool AboutDialog::eventFilter(QObject *watched, QEvent *event)
{
    // The release must also fall inside the panel: a press that is dragged off it and let go
    // outside closes nothing.
    if (watched == ui->panel && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && ui->panel->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        accept();
        return true;
    }
    return SettingsDialog::eventFilter(watched, event);
}
