// The round window: the circle inscribed in the face cuts off all beyond it. Every mark of every
// built-in dial must lie wholly inside it, a pixel clear of its edge, at every size and on every
// screen; the marks stay the same pixel art; and the square face stays as it was.

#include "art/Artwork.h"
#include "art/DialLayout.h"
#include "core/ClockRenderer.h"
#include "core/FaceComposer.h"

#include <QPainter>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>
#include <QTransform>

#include <cmath>

namespace {

const ImageList &colourDials()
{
    static const ImageList dials = Artwork::colourDials();
    return dials;
}

const ImageList &originalDials()
{
    static const ImageList dials = Artwork::originalDials();
    return dials;
}

Settings dialSettings(bool original, int index, qint32 shape, qint32 sizePercent = 100)
{
    Settings settings;
    settings.showDial = 1;
    settings.useOriginalDial = original ? 1 : 0;
    settings.originalDialIndex = index;
    settings.dialColourIndex = index;
    settings.shape = shape;
    settings.sizePercent = sizePercent;
    return settings;
}

// A face of `side` device pixels in one colour.
QImage plain(int side, QColor colour)
{
    QImage face(side, side, QImage::Format_RGB32);
    face.fill(colour);
    return face;
}

// The clock's background over a picture of one colour that fills the face.
QImage backgroundOver(const Settings &dial, QColor colour, qreal ratio)
{
    Settings settings = dial;
    settings.pictureCount = 1;
    PlacedPicture picture;
    picture.image = plain(ClockRenderer::deviceSide(ratio), colour);
    picture.fullSize = picture.image.size();
    picture.side = picture.image.width();
    return ClockRenderer::background(settings, picture, {colourDials(), originalDials()}, ratio);
}

// The device pixels a dial covers, even in part: those where it changed black or white. Ink of
// either colour shows over the other.
QList<QPoint> inkOf(const QImage &overBlack, const QImage &overWhite)
{
    QList<QPoint> pixels;
    for (int y = 0; y < overBlack.height(); ++y) {
        const auto *black = reinterpret_cast<const QRgb *>(overBlack.constScanLine(y));
        const auto *white = reinterpret_cast<const QRgb *>(overWhite.constScanLine(y));
        for (int x = 0; x < overBlack.width(); ++x)
            if (black[x] != qRgb(0, 0, 0) || white[x] != qRgb(255, 255, 255))
                pixels.append({x, y});
    }
    return pixels;
}

// `region` as an image of `side` device pixels, white inside.
QImage regionImage(const QRegion &region, int side)
{
    QImage inside(side, side, QImage::Format_Grayscale8);
    inside.fill(0);
    QPainter painter(&inside);
    for (const QRect &rect : region)
        painter.fillRect(rect, Qt::white);
    return inside;
}

// What a circle does to the ink: pixels it cuts off, and pixels inside it with a neighbour (of
// eight) outside, on its edge.
struct Cut
{
    int outside = 0;
    int onTheEdge = 0;
    QPoint first{-1, -1};

    QString said(int side) const
    {
        return QStringLiteral("%1 outside, %2 on the edge, the first at (%3, %4) of %5 square")
            .arg(outside)
            .arg(onTheEdge)
            .arg(first.x())
            .arg(first.y())
            .arg(side);
    }
};

Cut cutBy(const QRegion &circle, const QList<QPoint> &ink, int side)
{
    const QImage inside = regionImage(circle, side);
    const auto in = [&inside](int x, int y) { return inside.valid(x, y) && inside.constScanLine(y)[x] != 0; };
    Cut cut;
    for (const QPoint p : ink) {
        bool clear = true;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                clear = clear && in(p.x() + dx, p.y() + dy);
        if (clear)
            continue;
        ++(in(p.x(), p.y()) ? cut.onTheEdge : cut.outside);
        if (cut.first.x() < 0)
            cut.first = p;
    }
    return cut;
}

// The marks of a built-in dial.
const DialLayout::Marks &marksOf(bool original, int index)
{
    return original ? DialLayout::originals.at(index) : DialLayout::numerals;
}

// The art read back from a dial drawn at the whole `ratio`: a pixel from each block of device
// pixels, which must be one colour throughout (a null image where one is not).
QImage artOf(const QImage &face, int ratio)
{
    QImage art(ImageList::Side, ImageList::Side, QImage::Format_RGB32);
    for (int y = 0; y < ImageList::Side; ++y) {
        for (int x = 0; x < ImageList::Side; ++x) {
            const QRgb colour = face.pixel(x * ratio, y * ratio);
            for (int dy = 0; dy < ratio; ++dy)
                for (int dx = 0; dx < ratio; ++dx)
                    if (face.pixel(x * ratio + dx, y * ratio + dy) != colour)
                        return {};
            art.setPixel(x, y, colour);
        }
    }
    return art;
}

} // namespace

class TestRoundFace : public QObject
{
    Q_OBJECT

private slots:
    void wholeDialInsideTheCircle_data();
    void wholeDialInsideTheCircle();
    void marksMoveWholeTowardTheCentre_data();
    void marksMoveWholeTowardTheCentre();
    void squareFaceIsTheSquareArt_data();
    void squareFaceIsTheSquareArt();
    void usersDialIsDrawnAsItIs();
    void composerDrawsAgainForTheOtherShape_data();
    void composerDrawsAgainForTheOtherShape();
};

void TestRoundFace::wholeDialInsideTheCircle_data()
{
    QTest::addColumn<bool>("original");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("percent");
    QTest::addColumn<qreal>("screenRatio");

    // The sizes offered, and those to come: 50 to 400 % in steps of 10.
    for (const qreal screenRatio : {1.0, 1.5, 2.0}) {
        for (int percent = 50; percent <= 400; percent += 10) {
            // The eighteen numeral dials differ only in colour, and ink of any colour counts.
            QTest::addRow("numerals, %d %%, screen at %g", percent, screenRatio)
                << false << 5 << percent << screenRatio;
            for (int index = 0; index < 3; ++index)
                QTest::addRow("marks %d, %d %%, screen at %g", index, percent, screenRatio)
                    << true << index << percent << screenRatio;
        }
    }
}

void TestRoundFace::wholeDialInsideTheCircle()
{
    QFETCH(bool, original);
    QFETCH(int, index);
    QFETCH(int, percent);
    QFETCH(qreal, screenRatio);

    // The window is `logical` pixels square, as WindowLook makes it, and the face is drawn for
    // its device pixels.
    const int logical = ClockRenderer::Side * percent / 100;
    const qreal ratio = screenRatio * logical / ClockRenderer::Side;
    const int side = ClockRenderer::deviceSide(ratio);
    QImage overBlack = plain(side, Qt::black);
    QImage overWhite = plain(side, Qt::white);
    if (Settings::isSize(percent)) {
        const Settings settings = dialSettings(original, index, 1, percent);
        QCOMPARE(settings.windowSide(), logical);
        overBlack = backgroundOver(settings, Qt::black, ratio);
        overWhite = backgroundOver(settings, Qt::white, ratio);
    } else {
        // A size the clock doesn't offer yet can't be set: its dial is drawn straight from the list.
        const ImageList &dials = original ? originalDials() : colourDials();
        dials.drawRound(overBlack, index, ratio, screenRatio);
        dials.drawRound(overWhite, index, ratio, screenRatio);
    }
    const QList<QPoint> ink = inkOf(overBlack, overWhite);
    QVERIFY(!ink.isEmpty());

    // The mask as WindowLook sets it, in logical pixels, as Qt scales it for the screen; and the
    // circle made at the size in device pixels.
    const QRegion set(QRect(0, 0, logical, logical), QRegion::Ellipse);
    const Cut byTheMask = cutBy(QTransform::fromScale(screenRatio, screenRatio).map(set), ink, side);
    const Cut byTheCircle = cutBy(QRegion(QRect(0, 0, side, side), QRegion::Ellipse), ink, side);
    QVERIFY2(byTheMask.outside + byTheMask.onTheEdge + byTheCircle.outside + byTheCircle.onTheEdge == 0,
             qPrintable("the mask: " + byTheMask.said(side) + "; the circle: " + byTheCircle.said(side)));
}

void TestRoundFace::marksMoveWholeTowardTheCentre_data()
{
    QTest::addColumn<bool>("original");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<qreal>("screenRatio");

    // 100, 200 and 300 % on a plain screen; 200 and 300 % at 2. The white numerals are left out:
    // they don't show over white.
    const QList<std::pair<int, qreal>> sizes{{1, 1.0}, {2, 1.0}, {3, 1.0}, {4, 2.0}, {6, 2.0}};
    for (const auto &[ratio, screenRatio] : sizes) {
        QTest::addRow("numerals at %d, screen at %g", ratio, screenRatio) << false << 5 << ratio << screenRatio;
        for (int index = 0; index < 3; ++index)
            QTest::addRow("marks %d at %d, screen at %g", index, ratio, screenRatio)
                << true << index << ratio << screenRatio;
    }
}

void TestRoundFace::marksMoveWholeTowardTheCentre()
{
    QFETCH(bool, original);
    QFETCH(int, index);
    QFETCH(int, ratio);
    QFETCH(qreal, screenRatio);

    const ImageList &dials = original ? originalDials() : colourDials();
    QImage square;
    dials.draw(square, index);
    QImage face;
    dials.drawRound(face, index, ratio, screenRatio);
    // Crisp: every pixel of the art is a block of one colour.
    const QImage round = artOf(face, ratio);
    QVERIFY(!round.isNull());

    // Each mark is its square self, moved by whole pixels toward the centre, and apart from the
    // others; nothing else is drawn.
    const QPoint centre(ImageList::Side / 2, ImageList::Side / 2);
    const auto same = [&](const QRect &box, QPoint by) {
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (!round.valid(x + by.x(), y + by.y()) || round.pixel(x + by.x(), y + by.y()) != square.pixel(x, y))
                    return false;
        return true;
    };
    QList<QRect> placed;
    for (const DialLayout::Mark &mark : marksOf(original, index)) {
        QPoint moved(999, 999);
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx)
                if (same(mark.box, {dx, dy}) && QPoint(dx, dy).manhattanLength() < moved.manhattanLength())
                    moved = {dx, dy};
        QVERIFY2(moved.x() != 999, mark.map);
        const QPointF out = QRectF(mark.box).center() - QPointF(centre);
        QVERIFY2(QPointF::dotProduct(moved, out) <= 0, mark.map);
        // Along the line from the centre, but for rounding to whole pixels.
        QVERIFY2(qAbs(moved.x() * out.y() - moved.y() * out.x()) / std::hypot(out.x(), out.y()) <= 1, mark.map);
        const QRect box = mark.box.translated(moved);
        for (const QRect &other : placed)
            QVERIFY2(!box.adjusted(-1, -1, 1, 1).intersects(other), mark.map);
        placed << box;
    }
    int squareInk = 0;
    int roundInk = 0;
    for (int y = 0; y < ImageList::Side; ++y) {
        for (int x = 0; x < ImageList::Side; ++x) {
            squareInk += square.pixel(x, y) != qRgb(255, 255, 255);
            roundInk += round.pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    QCOMPARE(roundInk, squareInk);
}

void TestRoundFace::squareFaceIsTheSquareArt_data()
{
    QTest::addColumn<bool>("original");
    QTest::addColumn<int>("index");
    QTest::addColumn<qint32>("shape");
    QTest::addColumn<int>("percent");
    QTest::addColumn<qreal>("screenRatio");

    // A stored shape other than 1 is square, as the window is.
    for (const qint32 shape : {0, 2}) {
        for (const int percent : Settings::Sizes) {
            for (const qreal screenRatio : {1.0, 1.5, 2.0}) {
                QTest::addRow("numerals, shape %d, %d %%, screen at %g", shape, percent, screenRatio)
                    << false << 2 << shape << percent << screenRatio;
                for (int index = 0; index < 3; ++index)
                    QTest::addRow("marks %d, shape %d, %d %%, screen at %g", index, shape, percent, screenRatio)
                        << true << index << shape << percent << screenRatio;
            }
        }
    }
}

void TestRoundFace::squareFaceIsTheSquareArt()
{
    QFETCH(bool, original);
    QFETCH(int, index);
    QFETCH(qint32, shape);
    QFETCH(int, percent);
    QFETCH(qreal, screenRatio);

    const qreal ratio = screenRatio * (ClockRenderer::Side * percent / 100) / ClockRenderer::Side;
    const Settings settings = dialSettings(original, index, shape, percent);
    QImage square = plain(ClockRenderer::deviceSide(ratio), Qt::black);
    (original ? originalDials() : colourDials()).draw(square, index, ratio);
    QImage face = backgroundOver(settings, Qt::black, ratio);
    face.setDevicePixelRatio(1);
    QCOMPARE(face, square);
}

void TestRoundFace::usersDialIsDrawnAsItIs()
{
    // A picture of the user's, as large as the face: the circle cuts it as it cuts a picture.
    QTemporaryDir folder;
    QImage picture(ImageList::Side, ImageList::Side, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int i = 0; i < ImageList::Side; ++i)
        picture.setPixel(i, i, qRgb(0, 0, 255));
    const QString path = folder.filePath("dial.bmp");
    QVERIFY(picture.save(path, "BMP"));
    ImageList dials = originalDials();
    QVERIFY(dials.appendFromFile(path, qRgb(0, 0, 0)));

    for (const qreal ratio : {1.0, 1.5, 3.0}) {
        QImage square;
        dials.draw(square, 3, ratio);
        QImage round;
        dials.drawRound(round, 3, ratio, 1);
        QCOMPARE(round, square);
        QCOMPARE(round.pixel(round.width() - 1, 0), qRgb(255, 0, 0)); // a corner the circle cuts off
    }
}

void TestRoundFace::composerDrawsAgainForTheOtherShape_data()
{
    QTest::addColumn<qint32>("shapeBefore");
    QTest::addColumn<qint32>("percentBefore");
    QTest::addColumn<qint32>("shapeAfter");
    QTest::addColumn<qint32>("percentAfter");
    QTest::addColumn<qreal>("ratio");

    QTest::newRow("square to round") << 0 << 100 << 1 << 100 << 1.0;
    QTest::newRow("round to square") << 1 << 100 << 0 << 100 << 1.0;
    // The same device pixels for a window half the size on a screen twice as fine, whose mask
    // steps in pixels twice as large.
    QTest::newRow("round, half the window at the same ratio") << 1 << 200 << 1 << 100 << 2.0;
}

void TestRoundFace::composerDrawsAgainForTheOtherShape()
{
    QFETCH(qint32, shapeBefore);
    QFETCH(qint32, percentBefore);
    QFETCH(qint32, shapeAfter);
    QFETCH(qint32, percentAfter);
    QFETCH(qreal, ratio);

    // Nothing else changes, so only the shape or the window's side can tell the composer to draw
    // the dial again.
    const ClockRenderer::ClockTime time{10, 9, 30};
    const Settings before = dialSettings(false, 5, shapeBefore, percentBefore);
    const Settings after = dialSettings(false, 5, shapeAfter, percentAfter);
    const ClockRenderer::Dials dials{colourDials(), originalDials()};
    const QImage expected = ClockRenderer::render(after, time, {}, dials, ratio);
    QVERIFY(expected != ClockRenderer::render(before, time, {}, dials, ratio));

    FaceComposer composer;
    composer.draw(before, time, QString(), ratio);
    composer.draw(after, time, QString(), ratio);
    QCOMPARE(composer.face(), expected);
}

QTEST_GUILESS_MAIN(TestRoundFace)
#include "tst_roundface.moc"
