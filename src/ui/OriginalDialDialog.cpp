#include "ui/OriginalDialDialog.h"

#include "ui_OriginalDialDialog.h"

#include "art/Artwork.h"
#include "core/ScreenPlace.h"
#include "core/Settings.h"
#include "ui/PictureChooser.h"

#include <QScreen>

namespace {

constexpr int BuiltInDials = 3;

} // namespace

OriginalDialDialog::OriginalDialDialog(const Settings &settings, const ImageList &originalDials, QWidget *parent)
    : SettingsDialog(parent)
    , ui(std::make_unique<Ui::OriginalDialDialog>())
    , m_dials(originalDials)
    , m_mask(settings.userDialMask)
{
    // Not a fixed dialog: it can be resized and maximised. Not minimised: the window manager would
    // take the clock, which is off the task bar, along with it. Still a dialog to the window
    // system, since X11 makes only dialogs, tools and the like transient for their owner.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    finishForm(nullptr);
    previews = {ui->face0Preview, ui->face1Preview, ui->face2Preview, ui->face3Preview};
    choices = {ui->face0Choice, ui->face1Choice, ui->face2Choice, ui->face3Choice};
    ui->loadButton->setIcon(QIcon(Artwork::loadGlyph()));
    ui->clearButton->setIcon(QIcon(Artwork::eraseGlyph()));
    for (QLabel *preview : previews)
        preview->installEventFilter(this);

    setCancelButton(ui->loadButton); // Esc opens the chooser for a dial rather than closing

    connect(ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->loadButton, &QToolButton::clicked, this, &OriginalDialDialog::chooseUserDial);
    connect(ui->clearButton, &QToolButton::clicked, this, &OriginalDialDialog::clearUserDial);

    for (int dial = 0; dial < BuiltInDials; ++dial)
        showPreview(dial);
    if (m_dials.count() > BuiltInDials)
        showPreview(BuiltInDials);

    const qint32 chosen = settings.originalDialIndex;
    if (chosen >= 0 && chosen < int(choices.size()))
        choices[chosen]->setChecked(true);
    if (settings.userDialMask == 1)
        ui->maskWhite->setChecked(true);
}

OriginalDialDialog::~OriginalDialDialog() = default;

void OriginalDialDialog::placeOn(const QScreen &screen)
{
    // A place of its own, not centred: there when it fits on the screen, else wholly on it. The
    // designed place is the frame's corner.
    move(ScreenPlace::placedOn(QRect(DesignedPlace, size()), screen.availableGeometry()));
}

void OriginalDialDialog::showPreview(int dial)
{
    // At the screen's resolution, scaled as the clock scales its dial, rather than enlarged by the
    // label, which would make the pixels of uneven sizes at a ratio such as 1.5.
    const qreal ratio = devicePixelRatioF();
    QImage preview; // empty: the list makes it white, then draws the dial over it
    m_dials.draw(preview, dial, ratio);
    preview.setDevicePixelRatio(ratio);
    previews[dial]->setPixmap(QPixmap::fromImage(preview));
}

bool OriginalDialDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a preview chooses its dial, even one that is missing.
    if (event->type() == QEvent::MouseButtonPress) {
        const qsizetype dial = previews.indexOf(qobject_cast<QLabel *>(watched));
        if (dial >= 0)
            choices[dial]->setChecked(true);
    }
    return SettingsDialog::eventFilter(watched, event);
}

std::optional<qint32> OriginalDialDialog::chosenDial() const
{
    for (int dial = 0; dial < int(choices.size()); ++dial) {
        if (choices[dial]->isChecked())
            return dial;
    }
    return std::nullopt;
}

void OriginalDialDialog::removeUserDials()
{
    // A picture may have given several dials: they all go, so that only the new one is the user's.
    while (m_dials.count() > BuiltInDials)
        m_dials.remove(BuiltInDials);
}

void OriginalDialDialog::chooseUserDial()
{
    choosePictureFile(this, m_lastChosen, [this](const QString &path) {
        m_lastChosen = path;
        loadUserDial(path);
    });
}

void OriginalDialDialog::loadUserDial(const QString &path)
{
    removeUserDials();
    m_mask = ui->maskBlack->isChecked() ? 0 : 1;
    // A file that gives no dial leaves the preview plain white.
    m_dials.appendFromFile(path, *userDialMaskColour(m_mask));
    ui->face3Preview->clear();
    showPreview(BuiltInDials);
    emit userDialChanged(m_dials, path, m_mask);
}

void OriginalDialDialog::clearUserDial()
{
    removeUserDials();
    if (ui->face3Choice->isChecked())
        ui->face0Choice->setChecked(true);
    ui->face3Preview->clear();
    emit userDialChanged(m_dials, QString(), m_mask);
}
