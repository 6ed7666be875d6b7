#include "views/common/reader_page.h"

#include "l10n/app_localizations.h"
#include "toolkit/uncaught_errors.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace {

// Watches the page (and, through propagation, what its children leave unused).
class HeaderBackKeys : public QObject
{
public:
    HeaderBackKeys(QWidget* page, QAbstractButton* back) : QObject(page), m_back(back) { page->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        bool used = false;
        runGuarded("HeaderBackKeys::eventFilter", [&] {
            if (!isBack(event) || !m_back || !m_back->isVisible() || !m_back->isEnabled())
                return;
            m_back->click();
            event->accept();
            used = true;
        });
        return used;
    }

private:
    static bool isBack(QEvent* event)
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            return !key->isAutoRepeat() && (key->key() == Qt::Key_Escape || key->matches(QKeySequence::Back));
        }
        if (event->type() == QEvent::MouseButtonPress)
            return static_cast<QMouseEvent*>(event)->button() == Qt::BackButton;
        return false;
    }

    QPointer<QAbstractButton> m_back;
};

}  // namespace

void followHeaderBack(QWidget* page, QAbstractButton* back)
{
    new HeaderBackKeys(page, back);
}

QString ownReadingOrder(const QString& text)
{
    if (text.isEmpty() || !loc().isUrdu())
        return text;
    return QChar(0x2068) + text + QChar(0x2069);
}

std::optional<qint64> wholeNumberOf(const std::optional<QString>& id)
{
    bool ok = false;
    const qint64 value = id.value_or(QString()).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

QWidget* readableColumn(QWidget* content, int maxWidth)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    content->setMaximumWidth(maxWidth);
    layout->addStretch(0);
    layout->addWidget(content, 1);
    layout->addStretch(0);
    return row;
}
