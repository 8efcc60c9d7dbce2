#include "ui/accessible_factory.h"

#include "ui/form1.h"
#include "ui/line_edit_accessible.h"
#include "ui/report_box.h"
#include "ui/report_box_accessible.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace velorand {

QAccessibleInterface *accessibleInterfaceFor(const QString &className, QObject *object)
{
    if (className == QLatin1String(ReportBox::staticMetaObject.className()))
        return new ReportBoxAccessible(static_cast<ReportBox *>(object));
    if (className == QLatin1String(QLineEdit::staticMetaObject.className()))
        return new LineEditAccessible(static_cast<QLineEdit *>(object));
    if (className == QLatin1String(Form1::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace velorand
