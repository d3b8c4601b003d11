#include "app/accessibility.h"

#include "app/form1.h"
#include "app/sprite.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenuBar>
#include <QPointer>

namespace {

class SpriteAccessible : public QAccessibleWidget {
public:
    explicit SpriteAccessible(ImageSprite *sprite) : QAccessibleWidget(sprite, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name && t != QAccessible::Description)
            return QAccessibleWidget::text(t);
        const auto *sprite = static_cast<const ImageSprite *>(widget());
        if (const auto *form = qobject_cast<const Form1 *>(sprite->window()))
            return form->SpriteAccessibleText(sprite, t == QAccessible::Description);
        return QAccessibleWidget::text(t);
    }
};

QMenuBar *BarOf(const QAction *item)
{
    for (QObject *holder : item->associatedObjects()) {
        if (auto *bar = qobject_cast<QMenuBar *>(holder))
            return bar;
    }
    return nullptr;
}

// A command on a menu bar: its caption as shown, its status tip as description, and pressing it.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuItemAccessible(QAction *item) : item(item) {}

    bool isValid() const override { return item && BarOf(item); }
    QObject *object() const override { return item; }
    QWindow *window() const override
    {
        const QMenuBar *bar = item ? BarOf(item) : nullptr;
        return bar ? bar->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return item ? QAccessible::queryAccessibleInterface(BarOf(item)) : nullptr;
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text t) const override
    {
        if (!item)
            return QString();
        switch (t) {
        case QAccessible::Name:
            return Shown(item->text());
        case QAccessible::Description:
            return item->statusTip();
        case QAccessible::Accelerator: {
            const int amp = AccessKey(item->text());
            return amp < 0 ? QString() : QStringLiteral("Alt+") + item->text().at(amp).toUpper();
        }
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const QMenuBar *bar = item ? BarOf(item) : nullptr;
        if (!bar)
            return QRect();
        const QRect shown = bar->actionGeometry(item);
        return QRect(bar->mapToGlobal(shown.topLeft()), shown.size());
    }
    QAccessible::Role role() const override { return QAccessible::MenuItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QMenuBar *bar = item ? BarOf(item) : nullptr;
        state.invisible = !bar || !bar->isVisible();
        state.focusable = true;
        state.focused = bar && bar->activeAction() == item;
        return state;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (item && name == pressAction())
            item->trigger();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The caption as the bar shows it: a single "&" marks the access key, "&&" is one "&".
    static QString Shown(const QString &caption)
    {
        QString shown;
        for (int i = 0; i < caption.size(); ++i) {
            if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
                ++i;
            shown += caption.at(i);
        }
        return shown;
    }
    // The place of the access key's letter, -1 when there is none.
    static int AccessKey(const QString &caption)
    {
        for (int i = 0; i + 1 < caption.size(); ++i) {
            if (caption.at(i) != QLatin1Char('&'))
                continue;
            if (caption.at(i + 1) != QLatin1Char('&'))
                return i + 1;
            ++i;
        }
        return -1;
    }

    QPointer<QAction> item;
};

QAccessibleInterface *SpriteFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("ImageSprite") && object && object->isWidgetType())
        return new SpriteAccessible(static_cast<ImageSprite *>(object));
    if (className == QLatin1String("QAction") && object) {
        auto *item = static_cast<QAction *>(object);
        if (BarOf(item) && !item->statusTip().isEmpty())
            return new MenuItemAccessible(item);
    }
    return nullptr;
}

} // namespace

void InstallSpriteAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(SpriteFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
