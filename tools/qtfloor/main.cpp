// A bare Qt widget that does the least a Qt clock can do: a square frameless window (128 px, or the
// side given as the one argument) that, just after every second, moves one line like a second
// hand, as long and as wide as the clock's at that side, and repaints the rectangle around its old
// and new places. scripts/bench runs it beside the clock and xclock, to show what Qt's own paint
// path and event loop cost on the machine, apart from anything the clock does.
#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QtMath>

namespace {

class Floor : public QWidget
{
public:
    explicit Floor(int side)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
        , m_image(side, side, QImage::Format_RGB32)
    {
        setFixedSize(side, side);
        m_image.fill(Qt::white);
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, &Floor::tick);
        m_timer.start(0);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    void tick()
    {
        const QTime now = QTime::currentTime();
        const qreal scale = m_image.width() / 128.0;
        QLineF hand(64 * scale, 64 * scale, 64 * scale, 19 * scale);
        hand.setAngle(90 - now.second() * 6);
        const int margin = qCeil(scale);
        const QRect area =
            QRectF(hand.p1(), hand.p2()).normalized().toAlignedRect().adjusted(-margin, -margin, margin, margin);
        {
            QPainter painter(&m_image);
            painter.fillRect(m_last, Qt::white);
            painter.setPen(QPen(Qt::black, scale));
            painter.drawLine(hand);
        }
        repaint(area | m_last);
        m_last = area;
        m_timer.start(1000 - now.msec() + 2);
    }

    QImage m_image;
    QRect m_last;
    QTimer m_timer;
};

} // namespace

int main(int argc, char **argv)
{
    // As the clock does for itself: for a window this small the socket costs less.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication application(argc, argv);
    const int side = argc > 1 ? qBound(16, QString::fromLocal8Bit(argv[1]).toInt(), 1024) : 128;
    Floor floor(side);
    floor.move(280, 300);
    floor.show();
    return application.exec();
}
