#include "shell/forms/HoverHelp.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {
// The long part of a "short|long" hint; the whole hint when it has no bar.
QString LongHint(const QString& hint) {
    const int bar = hint.indexOf('|');
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString WithShortcut(const QString& caption, const QKeySequence& shortcut) {
    if (shortcut.isEmpty())
        return caption;
    return caption + " (" + shortcut.toString(QKeySequence::NativeText) + ")";
}
} // namespace

THoverHelp::THoverHelp(QWidget* parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput) {
    // A window of its own over the form, so closing a form never takes the popup with it. It
    // only tells: a click where it stands goes to the control under it, never into the popup.
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(235, 135);
    FShortCut = new QLabel(this);
    FShortCut->setGeometry(8, 4, 219, 18);
    QFont bold = FShortCut->font();
    bold.setBold(true);
    FShortCut->setFont(bold);
    FIcon = new QLabel(this);
    FIcon->setGeometry(8, 26, 65, 65);
    FHelp = new QLabel(this);
    FHelp->setGeometry(80, 26, 147, 86);
    FHelp->setWordWrap(true);
    FHelp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FHint = new QLabel(this);
    FHint->setGeometry(8, 114, 219, 18);
    FEnterTimer.setInterval(1000);
    FHideTimer.setInterval(5000);
    connect(&FEnterTimer, &QTimer::timeout, this, &THoverHelp::ShowNow);
    connect(&FHideTimer, &QTimer::timeout, this, [this] { SwitchHover(nullptr, nullptr, false); });
    hide();
}

THoverHelp::~THoverHelp() = default;

THoverHelp& THoverHelp::Instance() {
    static QPointer<THoverHelp> instance;
    if (!instance)
        instance = new THoverHelp;
    return *instance;
}

void THoverHelp::SetImageList(const QList<QIcon>& images) {
    FImages = images;
}

QString THoverHelp::ShortCutText() const { return FShortCut->text(); }
QString THoverHelp::HelpText() const { return FHelp->text(); }
QString THoverHelp::HintText() const { return FHint->text(); }

QString THoverHelp::NamePath(const QObject* object) {
    QStringList names;
    for (const QObject* o = object; o; o = o->parent())
        names.prepend(o->objectName());
    return names.join('.');
}

namespace {
// Lives as a child of the watched control, so it goes with it.
class THoverWatcher : public QObject {
public:
    THoverWatcher(THoverHelp& help, QWidget* form, QWidget* control)
        : QObject(control), Help(&help), Form(form) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (Help && event->type() == QEvent::Enter)
            Help->SwitchHover(Form, qobject_cast<QWidget*>(watched), true);
        else if (Help && event->type() == QEvent::Leave)
            Help->SwitchHover(nullptr, nullptr, false);
        return false;
    }

private:
    QPointer<THoverHelp> Help;
    QPointer<QWidget> Form;
};
} // namespace

void THoverHelp::Watch(QWidget* form, QWidget* control) {
    if (control)
        control->installEventFilter(new THoverWatcher(*this, form, control));
}

void THoverHelp::SwitchHover(QWidget* form, QWidget* sender, bool on) {
    if (FEnabledSource && !FEnabledSource())
        return;
    hide();
    FForm = form;
    if (on && Describe(sender)) {
        FEnterTimer.start();
        FHideTimer.start();
    } else {
        FEnterTimer.stop();
        FHideTimer.stop();
    }
}

bool THoverHelp::Describe(QWidget* sender) {
    if (!FForm || !sender || !sender->isEnabled())
        return false;
    const QWidget* previous = FControl;
    FControl = sender;
    const QString key = NamePath(FForm) + NamePath(sender);
    // Unnamed controls (the buttons a tool bar makes for its actions) share one name path, so
    // only the same control keeps the last description.
    if (key == FKey && sender == previous)
        return true;
    // The popup replaces the control's own tool tip.
    sender->removeEventFilter(this);
    sender->installEventFilter(this);

    QString help, top;
    FImage = QIcon();
    auto* button = qobject_cast<QAbstractButton*>(sender);
    auto* tool = qobject_cast<QToolButton*>(sender);
    if (QAction* action = tool ? tool->defaultAction() : nullptr) {
        help = LongHint(action->toolTip());
        top = WithShortcut(action->text().remove('&'), action->shortcut());
        const QVariant index = action->property("ImageIndex");
        if (index.isValid())
            FImageIndex = index.toInt();
        FImage = action->icon();
    } else {
        help = LongHint(sender->toolTip());
        if (button) {
            // The Alt+letter a "&" caption gives is no shortcut of the control's own.
            const QKeySequence shortcut = button->shortcut();
            const bool mnemonic = shortcut == QKeySequence::mnemonic(button->text());
            top = WithShortcut(QString(button->text()).remove('&'), mnemonic ? QKeySequence() : shortcut);
        }
        else if (auto* label = qobject_cast<QLabel*>(sender))
            top = label->text();
        const QVariant index = sender->property("ImageIndex");
        if (index.isValid())
            FImageIndex = index.toInt();
        if (button)
            FImage = button->icon();
    }
    FHelp->setText(help);
    FShortCut->setText(top);
    FHint->clear();
    FKey = key;
    return true;
}

QIcon THoverHelp::Image() const {
    if (FImageIndex >= 0 && FImageIndex < FImages.size())
        return FImages[FImageIndex];
    // Without an image of the list, the control's (or its action's) own picture.
    return FImage;
}

QPoint THoverHelp::Placement(QWidget* form, QWidget* control) const {
    const QRect c(control->mapToGlobal(QPoint(0, 0)), control->size());
    const QRect f = form->frameGeometry();
    const QRect fGlobal(form->isWindow() ? f.topLeft() : form->mapToGlobal(QPoint(0, 0)), f.size());
    const int pw = width(), ph = height();
    int left, top;
    if (c.left() + pw + 10 < fGlobal.left() + fGlobal.width()) {
        left = c.left();
        top = c.top() + c.height() + ph < fGlobal.top() + fGlobal.height() ? c.top() + c.height() : c.top() - ph;
    } else {
        left = c.left() - (pw - c.width());
        top = c.top() + c.height() + ph + 10 < fGlobal.top() + fGlobal.height() ? c.top() + c.height() : c.top() - ph;
    }
    return form->mapFromGlobal(QPoint(left, top));
}

void THoverHelp::ShowNow() {
    if (!FForm || !FForm->isVisible() || !FForm->isEnabled() || !FControl)
        return;
    move(FForm->mapToGlobal(Placement(FForm, FControl)));
    QPixmap icon(65, 65);
    icon.fill(Qt::transparent);
    if (const QIcon image = Image(); !image.isNull())
        icon = image.pixmap(65, 65);
    FIcon->setPixmap(icon);
    show();
    raise();
}

void THoverHelp::paintEvent(QPaintEvent* event) {
    Q_UNUSED(event);
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(188, 218, 255));
    gradient.setColorAt(1, QColor(Qt::lightGray));
    painter.fillRect(rect(), gradient);
    painter.setPen(QColor(Qt::darkGray));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool THoverHelp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ToolTip && watched == FControl)
        return true;
    // A click on the described control ends the help: the mouse may never leave the control
    // (its command opens a window under the cursor), and the popup must not stay over the form.
    if (watched == FControl && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        FEnterTimer.stop();
        FHideTimer.stop();
        hide();
    }
    return QFrame::eventFilter(watched, event);
}

void THoverHelp::mousePressEvent(QMouseEvent* event) { PassOn(event); }
void THoverHelp::mouseReleaseEvent(QMouseEvent* event) { PassOn(event); }
void THoverHelp::mouseDoubleClickEvent(QMouseEvent* event) { PassOn(event); }

void THoverHelp::PassOn(QMouseEvent* event) {
    event->accept();
    FEnterTimer.stop();
    FHideTimer.stop();
    hide();
    const QPointF global = event->globalPosition();
    QWidget* under = QApplication::widgetAt(global.toPoint());
    if (!under || under == this || isAncestorOf(under))
        return;
    QMouseEvent passed(event->type(), under->mapFromGlobal(global), global, event->button(), event->buttons(),
                       event->modifiers());
    QApplication::sendEvent(under, &passed);
}
