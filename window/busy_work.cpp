#include "busy_work.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <thread>

namespace tessaric {
namespace {

// Shorter work shows no box: a box that flashes up tells nothing.
constexpr int kMomentMs = 300;

int busyDepth = 0;

// Drops the input of every window while installed.
class InputHold : public QObject {
  public:
    InputHold() { qApp->installEventFilter(this); }
    ~InputHold() override { qApp->removeEventFilter(this); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

  protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::ShortcutOverride:
            case QEvent::Shortcut:
            case QEvent::ContextMenu:
            case QEvent::DragEnter:
            case QEvent::DragMove:
            case QEvent::Drop:
            case QEvent::TouchBegin:
            case QEvent::TouchUpdate:
            case QEvent::TouchEnd:
            case QEvent::TabletPress:
            case QEvent::InputMethod:
            case QEvent::Close:
                // a close or a drop ignored is refused, not only left unhandled
                event->ignore();
                return true;
            default:
                return false;
        }
    }
};

// The box: the text and a bar that only says the work goes on; no button, as the work cannot
// be stopped halfway without leaving the file half written.
class BusyBox : public QDialog {
  public:
    BusyBox(QWidget* window, const QString& text)
        : QDialog(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
        setObjectName(QStringLiteral("正在进行"));
        setWindowTitle(text);
        setWindowModality(Qt::ApplicationModal);
        // the focus stays where it is: an editor open in the window does not commit on its way out
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(text);
        label->setToolTip(QStringLiteral("完成前不能编辑；完成后窗口自动恢复"));
        layout->addWidget(label);
        auto* bar = new QProgressBar;
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setToolTip(label->toolTip());
        layout->addWidget(bar);
    }
};

}  // namespace

bool IsBusy() { return busyDepth > 0; }

void RunWhileBusy(QWidget* window, const QString& text, const std::function<void()>& work) {
    ++busyDepth;
    const InputHold hold;
    BusyBox box(window, text);
    QTimer showBox;
    showBox.setSingleShot(true);
    QObject::connect(&showBox, &QTimer::timeout, &box, &QWidget::show);
    showBox.start(kMomentMs);

    QEventLoop loop;
    std::exception_ptr failure;
    std::thread thread([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    thread.join();
    --busyDepth;
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tessaric
