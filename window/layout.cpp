/*
 * Builds controls at fixed design positions and lets those in a page box follow when the box
 * grows. GrowLists works out for each direct child of a box which part of the gained width and
 * height it moves or stretches by, and gives it a follower that applies this on each resize of the
 * box. The design sizes are read when GrowLists runs, so it has to come after the children are
 * placed and before the box is resized.
 */
#include "layout.h"

#include <QEvent>
#include <algorithm>

namespace tessaric {

QLabel* MakeLabel(QWidget* parent, const char* name, QRect place, const QString& caption,
                  bool red) {
    auto* label = Make<QLabel>(parent, name, place, caption);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (red) label->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    return label;
}

// Call it once the control has its final enabled state and tooltip, since both are read here. An
// empty name takes the label's text.
void Describe(QLabel* label, QWidget* control, const QString& name) {
    label->setBuddy(control);
    control->setAccessibleName(name.isEmpty() ? label->text() : name);
    // a box only shown says what it shows; one typed into has its own tooltip
    if (!control->isEnabled() && control->toolTip().isEmpty()) {
        control->setToolTip(control->accessibleName());
    }
}

QLineEdit* MakeCountBox(QWidget* parent, const char* name, QRect place) {
    auto* box = Make<QLineEdit>(parent, name, place);
    box->setEnabled(false);
    return box;
}

QGroupBox* MakePageBox(TabControl* tabs, QWidget* page, const QString& title, const char* name) {
    tabs->addTab(page, title);
    const QRect place(8, 24, 448, 343);
    auto* box = Make<QGroupBox>(page, name, place);
    tabs->Place(box, place, true);
    return box;
}

namespace {

// Keeps one control of a page box where the box's growth puts it: moved and stretched by
// fractions of the width and height the box gained over its design size.
class GrowthFollower : public QObject {
  public:
    // Fractions of the gain: 0 stays put, 1 takes all of it.
    struct Follow {
        double moveX = 0;
        double moveY = 0;
        double growX = 0;
        double growY = 0;
    };

    GrowthFollower(QWidget* control, QSize boxDesignSize, Follow follow)
        : QObject(control),
          control_(control),
          design_(control->geometry()),
          boxDesignSize_(boxDesignSize),
          follow_(follow) {
        // The control is also this object's parent, so the follower goes away with it.
        control->parentWidget()->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            // A box smaller than its design size counts as no gain, so controls are not squeezed
            // below their design places.
            const QSize gained =
                (static_cast<QWidget*>(watched)->size() - boxDesignSize_).expandedTo({0, 0});
            const auto part = [](double fraction, int length) {
                return static_cast<int>(fraction * length);
            };
            const int dx = gained.width();
            const int dy = gained.height();
            // Worked out from the design rectangle each time, so rounding does not add up over
            // many resizes. With moveX and growX both 0.5, a gain of 101 shifts the control by 50
            // and widens it by 50.
            control_->setGeometry(
                design_.translated(part(follow_.moveX, dx), part(follow_.moveY, dy))
                    .adjusted(0, 0, part(follow_.growX, dx), part(follow_.growY, dy)));
        }
        return false;
    }

  private:
    QWidget* control_;
    const QRect design_;
    const QSize boxDesignSize_;
    const Follow follow_;
};

}  // namespace

// The lists must be direct children of the box, at least one, and given from left to right,
// because a list's index decides how far it moves.
void GrowLists(QGroupBox* box, std::initializer_list<QWidget*> lists, double widthShare) {
    const double part = widthShare / static_cast<double>(lists.size());
    int listsBottom = 0;
    for (const QWidget* list : lists)
        listsBottom = std::max(listsBottom, list->geometry().bottom());
    for (QWidget* control : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QRect place = control->geometry();
        GrowthFollower::Follow follow;
        const auto* asList = std::find(lists.begin(), lists.end(), control);
        if (asList != lists.end()) {
            // Each list moves by the growth of those before it: of two lists sharing a gain of
            // 100, the second moves 50 and both widen by 50.
            follow = {part * static_cast<double>(asList - lists.begin()), 0, part, 1};
        } else {
            // Other controls move by the growth of the lists that end left of them, here 50 for
            // one between the two and 100 for one right of both.
            const auto before = std::count_if(lists.begin(), lists.end(), [&](const QWidget* list) {
                return list->geometry().right() < place.left();
            });
            follow.moveX = part * static_cast<double>(before);
            // Only what starts below the lowest list moves down; a button beside the lists keeps
            // its height.
            follow.moveY = place.top() > listsBottom ? 1 : 0;
        }
        new GrowthFollower(control, box->size(), follow);
    }
}

}  // namespace tessaric
