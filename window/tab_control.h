#pragma once
// The tab control 选择夹1. Its pages' contents are placed from the tab control's own top-left
// corner, tab bar included, as the window was designed; the offset of the page area (tab bar
// height and frame, which depend on the style) is taken out when the pages are laid out.

#include <QTabWidget>
#include <vector>

namespace tessaric {

class TabControl : public QTabWidget {
    Q_OBJECT
  public:
    static constexpr QSize kDesignSize{464, 376};

    explicit TabControl(QWidget* parent = nullptr);

    // Places a child of one of the pages at a rectangle measured from the tab control; a child
    // that `grows` takes all the room the tab control gains over its design size.
    void Place(QWidget* child, const QRect& fromTabControl, bool grows = false);

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ApplyPlaces();

    struct Placement {
        QWidget* child;
        QRect fromTabControl;
        bool grows;
    };
    std::vector<Placement> placements_;
};

}  // namespace tessaric
