/*
 * Turns a headline and a body into a modal two-button box and returns the result of the button
 * pressed. MessageDialogForm lays the message out, creates the form, fills it through SetMessage
 * and runs it. The constructor gives the controls only provisional sizes; SetMessage ends in
 * FitToText, which measures the finished label and buttons. Later size changes come back through
 * eventFilter, which refits the label to the viewport and moves the buttons in their strip.
 */
#include "ui/VqxWarningDialog.h"

#include "ui/VqxApplication.h"

#include "core/ProgramInfo.h"
#include "core/SystemVersion.h"
#include "core/TextMarkup.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/DialogSeam.h"
#include "ui/VqxPanel.h"
#include "ui/WinColors.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>
#include <cstdio>

namespace {

// Room around the buttons and the narrowest and widest the message area gets
// before its text wraps.
constexpr int ButtonGap = 8;
constexpr int MinWidth = 340;
constexpr int MaxTextWidth = 560;
constexpr int TextBorder = 14;


// The width a colour button needs for its caption, 88 at the least.
int ButtonWidth(const TvqxColorButton *button) { return std::max(88, button->sizeHint().width()); }

} // namespace

// ---- The form ---------------------------------------------------------------------

TeVqxWarningDialog::TeVqxWarningDialog(QWidget *parent) : TVqxForm(parent)
{
    SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    panelLB = new TvqxPanel(this, alClient);
    panelLB->setObjectName(QStringLiteral("panelLB"));
    panelLB->SetColor(clWindow);

    pBottom = new TvqxPanel(this, alBottom);
    pBottom->setObjectName(QStringLiteral("pBottom"));
    pBottom->SetColor(clBtnFace);

    ScrollBox1 = new QScrollArea(panelLB);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area must not resize the label itself; FitLabel and FitToText decide its size.
    ScrollBox1->setWidgetResizable(false);
    SetAlign(ScrollBox1, alClient);

    // Created without a parent, as setWidget below makes the scroll area its owner.
    lb = new TvqxClickableLabel;
    lb->setObjectName(QStringLiteral("lb"));
    lb->SetAutoSize(false); // the form fits it to the message area
    lb->SetHtmlAware(true);
    lb->SetWordWrap(true);
    lb->SetInnerBorder(TextBorder);
    lb->SetGlyph(DesignGlyph);
    ScrollBox1->setWidget(lb);
    // The viewport is watched, not the scroll area: a vertical scroll bar that appears narrows
    // only the viewport, and the text must wrap again.
    ScrollBox1->viewport()->installEventFilter(this);

    bOK = new TvqxColorButton(bkOK, pBottom);
    bOK->setObjectName(QStringLiteral("bOK"));
    bAnuluj = new TvqxColorButton(bkCancel, pBottom);
    bAnuluj->setObjectName(QStringLiteral("bAnuluj"));
    // A font 16 high gives buttons of 30; one of 12 would give 26 and is raised to 27.
    const int buttonHeight = std::max(27, QFontMetrics(bOK->font()).height() + 14);
    for (TvqxColorButton *b : {bOK, bAnuluj})
        b->resize(ButtonWidth(b), buttonHeight);
    pBottom->resize(MinWidth, buttonHeight + 2 * ButtonGap + 2);
    pBottom->installEventFilter(this);

    bOK->setFocus();
}

void TeVqxWarningDialog::SetMessage(const TMessageLayout &layout)
{
    // Default leaves the glyph as it is, on a new form DesignGlyph.
    switch (layout.Glyph) {
    case TMessageGlyph::Question:
        lb->SetGlyph(b_Help);
        break;
    case TMessageGlyph::Warning:
        lb->SetGlyph(b_Uwaga);
        break;
    case TMessageGlyph::Information:
        lb->SetGlyph(b_INfo);
        break;
    case TMessageGlyph::Default:
        break;
    }

    // Without Cancel, Esc answers OK.
    bAnuluj->setVisible(layout.ShowCancel);
    bOK->SetCancel(!layout.ShowCancel);

    // The caption must be in place before FitToText, which takes the form's size from it.
    lb->SetCaption(MessageLabelText(layout.Headline, layout.Body));

    if (layout.YesNoButtons) {
        bOK->setText(layout.DefaultNo ? QStringLiteral("&Tak") : QStringLiteral("&Tak|Enter"));
        bAnuluj->setText(layout.DefaultNo ? QStringLiteral("&Nie|Enter") : QStringLiteral("&Nie|Esc"));
    }
    // A question that deletes or overwrites answers Enter with "Nie".
    bOK->setDefault(!layout.DefaultNo);
    bAnuluj->setDefault(layout.DefaultNo);
    (layout.DefaultNo ? bAnuluj : bOK)->setFocus();
    // The captions may have changed, so the widths are measured again before FitToText adds them
    // up.
    for (TvqxColorButton *b : {bOK, bAnuluj})
        b->resize(ButtonWidth(b), b->height());
    FitToText();
}

void TeVqxWarningDialog::showEvent(QShowEvent *event)
{
    TVqxForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window, and must not beep again.
    if (event->spontaneous())
        return;
    PlaySoundFile(QStringLiteral("*")); // the standard beep
    // A new window is on top already; the program may not be the active one.
    activateWindow();
}

bool TeVqxWarningDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == ScrollBox1->viewport())
            FitLabel();
        else if (watched == pBottom)
            PlaceButtons();
    }
    // The resize is only observed here; the event still goes on to its widget unless the base
    // class stops it.
    return TVqxForm::eventFilter(watched, event);
}

void TeVqxWarningDialog::PlaceButtons()
{
    // Right-aligned, OK before Cancel, centred in the strip's height.
    int right = pBottom->width() - ButtonGap;
    // Works from the right edge inwards: in a strip of 340 with both buttons 88 wide, Cancel lands
    // at 244 and OK at 148. With Cancel hidden, OK takes 244.
    for (TvqxColorButton *b : {bAnuluj, bOK}) {
        // Not isVisible, which is false for every child until the form is shown, while FitToText
        // places the buttons before that.
        if (b->isHidden())
            continue;
        b->move(right - b->width(), (pBottom->height() - b->height()) / 2);
        right -= b->width() + ButtonGap;
    }
}

void TeVqxWarningDialog::FitLabel()
{
    const int width = ScrollBox1->viewport()->width();
    if (width <= 0)
        return;
    // The width goes first because the wrapped height depends on it. Resizing may toggle the
    // scroll bar and so re-enter this method through eventFilter; skipping equal sizes lets that
    // settle.
    if (lb->width() != width)
        lb->resize(width, lb->height());
    const int height = lb->ContentHeight();
    if (lb->height() != height)
        lb->resize(width, height);
}

void TeVqxWarningDialog::FitToText()
{
    // The size limits come from the parent's screen when there is a parent.
    const QWidget *anchor = parentWidget() ? parentWidget() : this;
    const QScreen *screen = anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);

    int buttons = ButtonGap;
    for (const TvqxColorButton *b : {bOK, bAnuluj})
        if (!b->isHidden())
            buttons += b->width() + ButtonGap;
    // Two buttons of 88 need 8 + 96 + 96 = 200, so MinWidth decides until captions grow long.
    const int minWidth = std::max(MinWidth, buttons);
    // Never below minWidth, even on a narrow screen, since std::clamp needs its bounds in order.
    const int maxWidth = std::max(minWidth, std::min(MaxTextWidth + 2 * TextBorder + GlyphSize + 4,
                                                     area.width() * 4 / 5));
    const int width = std::clamp(lb->ContentWidth(), minWidth, maxWidth);

    // The height the text takes at that width; a longer text scrolls.
    lb->resize(width, lb->height());
    // Even a one-line text leaves room for the whole glyph with its border above and below.
    const int textHeight = std::max(lb->ContentHeight(), GlyphSize + 2 * TextBorder);
    // With 768 available and a strip of 48 the limit is 576 - 48 = 528; the floor of 120 serves
    // very low screens.
    const int maxTextHeight = std::max(120, area.height() * 3 / 4 - pBottom->height());
    const int height = std::min(textHeight, maxTextHeight);
    // The label keeps the full text height while the form gets the limited one; the difference is
    // what scrolls.
    lb->resize(width, textHeight);

    setMinimumWidth(minWidth);
    resize(width, height + pBottom->height());
    // A hidden widget receives its resize event only when it is shown, so the strip and its
    // buttons are set directly.
    pBottom->resize(width, pBottom->height());
    PlaceButtons();
}

QString MessageLabelText(const QString &headline, const QString &body)
{
    const QString head = TextToCellLine(headline);
    if (body.isEmpty())
        return head;
    return QStringLiteral("<b>") + head + QStringLiteral("</b><br><br>") + TextToCellLine(body);
}

// ---- The routines ---------------------------------------------------------------------

bool MessageDialog(const QString &text) { return UiHooks().MessageDialog(text); }

bool MessageDialogText(const QString &headline, const QString &body)
{
    // Any result other than mrOk, including the Cancel given without widgets, reads as false.
    return MessageDialogForm(ProgramName(), headline, body) == mrOk;
}

int MessageDialogForm(const QString &caption, const QString &headline, const QString &body)
{
    if (!HaveWidgets()) {
        std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(headline), qUtf8Printable(body));
        return mrCancel;
    }
    // The layout applies the body's line breaks, whichever road the message takes.
    const TMessageLayout layout = LayoutMessage(caption, headline, body);
    if (QCoreApplication::closingDown())
        return ClosingDownMessageBox(caption, headline, layout.Body);

    QPointer<TeVqxWarningDialog> form = CreateForm<TeVqxWarningDialog>(QApplication::activeWindow());
    // Freed also when showing raises; the owner may have taken it with itself.
    const auto freeForm = qScopeGuard([&form] { delete form; });
    form->setWindowTitle(caption);
    form->SetMessage(layout);
    return form->ShowModal();
}

int ClosingDownMessageBox(const QString &caption, const QString &headline, const QString &body)
{
    QString text = HtmlToText(headline) + QStringLiteral("\r\n") + HtmlToText(body);
    // QMessageBox gets plain line feeds, also for breaks that HtmlToText may have written as
    // pairs.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::NoButton, nullptr);
    // Otherwise Qt would guess the format and could render angle brackets left in the text as
    // markup.
    box.setTextFormat(Qt::PlainText);
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOK"));
    QPushButton *cancel = box.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("bAnuluj"));
    box.setDefaultButton(ok);
    // Closing the window or pressing Esc then counts as clicking Cancel.
    box.setEscapeButton(cancel);
    box.exec();
    // With custom buttons the return value of exec is opaque, so the clicked button is compared
    // instead.
    return box.clickedButton() == ok ? mrOk : mrCancel;
}

void RegisterMessageDialogForm() { DialogForms().MessageForm = MessageDialogForm; }
