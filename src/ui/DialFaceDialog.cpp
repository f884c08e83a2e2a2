#include "ui/DialFaceDialog.h"

#include "ui_DialFaceDialog.h"

#include "art/Artwork.h"
#include "core/ScreenPlace.h"
#include "core/Settings.h"
#include "ui/FormFont.h"
#include "ui/PictureChooser.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

constexpr int BuiltInFaces = 3;

} // namespace

DialFaceDialog::DialFaceDialog(const Settings &settings, const ImageList &originalFaces, QWidget *parent)
    : FixedDialog(parent)
    , ui(std::make_unique<Ui::DialFaceDialog>())
    , m_faces(originalFaces)
    , m_mask(settings.userDialMask)
{
    // Not a fixed dialog but an ordinary window, which can be resized, minimised and maximised.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    ui->setupUi(this);
    setFont(formFont());
    widenToCaptions(this);
    // A place of its own, not centred: there when it fits on the screen, else wholly on it.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    move(ScreenPlace::placedOn(QRect(DesignedPlace, size()), screen->availableGeometry()));
    previews = {ui->face0Preview, ui->face1Preview, ui->face2Preview, ui->face3Preview};
    choices = {ui->face0Choice, ui->face1Choice, ui->face2Choice, ui->face3Choice};
    ui->loadButton->setIcon(QIcon(Artwork::loadGlyph()));
    ui->clearButton->setIcon(QIcon(Artwork::eraseGlyph()));
    ui->okButton->setAutoDefault(false); // nothing is the default button
    ui->cancelButton->setAutoDefault(false);
    for (QLabel *preview : previews)
        preview->installEventFilter(this);

    setCancelButton(ui->loadButton); // Esc opens the chooser for a face rather than closing

    connect(ui->okButton,     &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->loadButton,   &QToolButton::clicked, this, &DialFaceDialog::loadUserFace);
    connect(ui->clearButton,  &QToolButton::clicked, this, &DialFaceDialog::clearUserFace);

    for (int face = 0; face < BuiltInFaces; ++face)
        showPreview(face);
    if (m_faces.count() > BuiltInFaces)
        showPreview(BuiltInFaces);

    const qint32 chosen = settings.originalDialIndex;
    if (chosen >= 0 && chosen < int(choices.size()))
        choices[chosen]->setChecked(true);
    if (settings.userDialMask == 1)
        ui->maskWhite->setChecked(true);
}

DialFaceDialog::~DialFaceDialog() = default;

QStringList DialFaceDialog::nameFilters()
{
    return {nameFilter(tr("すべてのﾌｧｲﾙ"), {QStringLiteral("*.bmp"), QStringLiteral("*.ico"),
                                          QStringLiteral("*.emf"), QStringLiteral("*.wmf")}),
            nameFilter(tr("ﾋﾞｯﾄﾏｯﾌﾟ"), {QStringLiteral("*.bmp")}),
            nameFilter(tr("ｱｲｺﾝ"), {QStringLiteral("*.ico")}),
            nameFilter(tr("ｴﾝﾊﾝｽ ﾒﾀﾌｧｲﾙ"), {QStringLiteral("*.emf")}),
            nameFilter(tr("ﾒﾀﾌｧｲﾙ"), {QStringLiteral("*.wmf")})};
}

void DialFaceDialog::showPreview(int face)
{
    // At the screen's resolution, scaled as the clock scales its face, rather than enlarged by the
    // label, which would make the pixels of uneven sizes at a ratio such as 1.5.
    const qreal ratio = devicePixelRatioF();
    QImage preview; // empty: the list makes it white, then draws the face over it
    m_faces.draw(preview, face, ratio);
    preview.setDevicePixelRatio(ratio);
    previews[face]->setPixmap(QPixmap::fromImage(preview));
}

bool DialFaceDialog::eventFilter(QObject *watched, QEvent *event)
{
    // A click on a preview chooses its face, even one that is missing.
    if (event->type() == QEvent::MouseButtonPress) {
        const qsizetype face = previews.indexOf(qobject_cast<QLabel *>(watched));
        if (face >= 0)
            choices[face]->setChecked(true);
    }
    return FixedDialog::eventFilter(watched, event);
}

std::optional<qint32> DialFaceDialog::chosenFace() const
{
    for (int face = 0; face < int(choices.size()); ++face) {
        if (choices[face]->isChecked())
            return face;
    }
    return std::nullopt;
}

void DialFaceDialog::removeUserFaces()
{
    // A picture may have given several faces: they all go, so that only the new one is the user's.
    while (m_faces.count() > BuiltInFaces)
        m_faces.remove(BuiltInFaces);
}

void DialFaceDialog::loadUserFace()
{
    const QString path = choosePictureFile(this, nameFilters());
    if (path.isEmpty())
        return;
    removeUserFaces();
    m_mask = ui->maskBlack->isChecked() ? 0 : 1;
    // A file that gives no face leaves the preview plain white.
    m_faces.appendFromFile(path, *userFaceMaskColor(m_mask));
    ui->face3Preview->clear();
    showPreview(BuiltInFaces);
    emit userFaceChanged(m_faces, path, m_mask);
}

void DialFaceDialog::clearUserFace()
{
    removeUserFaces();
    if (ui->face3Choice->isChecked())
        ui->face0Choice->setChecked(true);
    ui->face3Preview->clear();
    emit userFaceChanged(m_faces, QString(), m_mask);
}
