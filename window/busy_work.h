#pragma once
// Work too long for the window's thread (writing a large save, reading it back, indexing it) run
// on a thread of its own while the window goes on answering: it repaints and keeps its timers,
// but takes no input until the work is done (clicks, keys, shortcuts, drops and closes are
// dropped, not kept for later), and after a moment a box without buttons says what is going on.
// The caller waits for the result as for a call on its own thread.

#include <QString>
#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace tessaric {

// `work` done on another thread while the application takes no input; `text` shown in the box
// over `window` when the work takes longer than a moment. An exception of the work is thrown
// here.
void RunWhileBusy(QWidget* window, const QString& text, const std::function<void()>& work);

template <typename Work>
auto RunWhileBusy(QWidget* window, const QString& text, Work work) -> decltype(work()) {
    std::optional<decltype(work())> result;
    RunWhileBusy(window, text, std::function<void()>([&] { result.emplace(work()); }));
    return std::move(*result);
}

// Whether a RunWhileBusy() is under way: what would change the document waits.
bool IsBusy();

}  // namespace tessaric
