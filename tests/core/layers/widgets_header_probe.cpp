// Compiled with the core's include path only, this must not find Qt Widgets.
#include <QWidget>
