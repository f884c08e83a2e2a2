/*
 * Lays out a panel with an icon and labels, and turns a left click on that panel into accept().
 * The constructor makes the form an event filter of Panel1, so the panel's mouse events pass
 * through eventFilter before the panel sees them.
 */
#include "dialogs/Version.h"

#include "ui_Version.h"

#include "art/Artwork.h"
#include "clock/FormFont.h"

#include <QMouseEvent>

namespace {

// Changes the size alone and keeps the family and style the widget has at that moment. The
// constructor therefore sets the panel's font first, for labels that inherit it.
void setPixelSize(QWidget *widget, int pixelSize)
{
    QFont font = widget->font();
    font.setPixelSize(pixelSize);
    widget->setFont(font);
}

} // namespace

TForm5::TForm5(QWidget *parent)
    : FixedDialog(parent)
    , ui(std::make_unique<Ui::TForm5>())
{
    ui->setupUi(this);
    finishForm(nullptr);

    ui->Panel1->setBackgroundRole(QPalette::Light);
    ui->Panel1->setAutoFillBackground(true);
    ui->Panel1->setFont(formFont(24));
    setPixelSize(ui->Label1, 19);
    setPixelSize(ui->Label3, 16);
    ui->Label4->setFont(formFont(11));
    ui->Image1->setPixmap(Artwork::programIcon().pixmap(32, 32));
    for (QLabel *label : {static_cast<QLabel *>(ui->Label1), ui->Label2, static_cast<QLabel *>(ui->Label3), ui->Label4})
        label->adjustSize(); // the labels size themselves to their text

    // Clicks on the icon, the name and the version go through to the panel; the dashed line and the
    // maker's line keep theirs.
    ui->Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->Label2->setAttribute(Qt::WA_NoMousePropagation);
    ui->Label4->setAttribute(Qt::WA_NoMousePropagation);
    ui->Panel1->installEventFilter(this);
}

TForm5::~TForm5() = default;

bool TForm5::eventFilter(QObject *watched, QEvent *event)
{
    // The panel holds the mouse from press to release, so a release can arrive with the pointer
    // outside it; the rectangle test makes that no click.
    if (watched == ui->Panel1 && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && ui->Panel1->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint())) {
        Panel1Click();
        return true;
    }
    return FixedDialog::eventFilter(watched, event);
}

void TForm5::Panel1Click()
{
    accept();
}
