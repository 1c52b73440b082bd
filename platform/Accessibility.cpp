// A form's window is a plain QWidget to Qt's accessibility, which gives it
// the role of a client area; a screen reader then hears no window at all.
// A panel is a plain QFrame, which Qt reports as a frame, the role AT-SPI
// gives top-level windows; a screen reader would hear a window per panel.
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFrame>

#include "platform/Accessibility.h"
#include "platform/FormImpl.h"

namespace {

// What makes a form's description, kept beside its window.
class TDescriber final : public QObject {
 public:
  explicit TDescriber(QObject* window) : QObject(window) { setObjectName(kName); }
  std::function<std::string()> describe;
  static constexpr const char* kName = "describer";
};

// (It declares no class of its own to Qt: found by its name.)
TDescriber* DescriberOf(const QWidget* window) {
  return dynamic_cast<TDescriber*>(window->findChild<QObject*>(QLatin1String(TDescriber::kName), Qt::FindDirectChildrenOnly));
}

class TFormAccessible final : public QAccessibleWidget {
 public:
  explicit TFormAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Window) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description)
      if (const TDescriber* d = DescriberOf(widget()); d != nullptr && d->describe)
        return QString::fromStdString(d->describe());
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* FormRole(const QString& className, QObject* object) {
  if (object == nullptr || !object->isWidgetType()) return nullptr;
  auto* widget = static_cast<QWidget*>(object);
  // FormWidget declares no class of its own to Qt: it comes as a QWidget.
  if (className == QLatin1String("QWidget")) {
    auto* form = dynamic_cast<FormWidget*>(widget);
    return form != nullptr ? new TFormAccessible(form) : nullptr;
  }
  // The panels are the only plain QFrames of the forms (a QLabel or a list
  // is a QFrame too, but comes with its own class name first).
  if (className == QLatin1String("QFrame") && widget->metaObject() == &QFrame::staticMetaObject &&
      dynamic_cast<FormWidget*>(widget->window()) != nullptr)
    return new QAccessibleWidget(widget, QAccessible::Pane);
  return nullptr;
}

}  // namespace

void InstallAccessibleRoles() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Qt asks the factory installed last first: after the one of its own
  // widgets, which QApplication's constructor installs.
  QAccessible::installFactory(FormRole);
}

void DescribeWhenAsked(TForm* form, std::function<std::string()> describe) {
  QWidget* window = form->Window();
  TDescriber* d = DescriberOf(window);
  if (d == nullptr) d = new TDescriber(window);
  d->describe = std::move(describe);
  QAccessibleEvent event(window, QAccessible::DescriptionChanged);
  QAccessible::updateAccessibility(&event);
}
