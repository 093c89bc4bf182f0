/*
 * Shows modal dialogs for a list to confirm, up to seven check boxes, a choice of several entries,
 * and a list of lines to edit or read. The public routines at the end hand their data to
 * DialogSeam(). RegisterListDialogs stores the Run functions in DialogForms(), so it has to run
 * before those entries are used; a Run function creates a form, fills it, calls ShowModal and
 * copies the answer out. The callers' lists are written only after a confirmed dialog, so a cancel
 * leaves them as they were. The text helpers give the editor one definition of a line for reading,
 * counting and sorting.
 */
#include "ui/ListDialogs.h"

#include "core/Cp1250.h"
#include "core/ErrorRoutines.h"
#include "core/ProgramInfo.h"
#include "core/ShellOpen.h"
#include "core/TextCase.h"
#include "core/TextMarkup.h"
#include "core/UiHooks.h"
#include "data/TextLists.h"
#include "ui/ClickableLabel.h"
#include "ui/ColorButton.h"
#include "ui/HtmlCheckListBox.h"
#include "ui/HtmlListBox.h"
#include "ui/SlotGuard.h"
#include "ui/VqxForm.h"
#include "ui/VqxPanel.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Returns the same pointer with its own type, so a widget or action can be created, named and
// stored in one expression.
template <class W> W *Named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// The bottom panel of a dialog: its buttons at the right, in the order given,
// with room around them; extra controls (when given) at the left.
TvqxPanel *ButtonPanel(QWidget *form, const char *name, std::initializer_list<QWidget *> left,
                       std::initializer_list<TvqxColorButton *> buttons)
{
    // The left controls and the buttons may arrive without a parent; setParent(row) below hands
    // them to Qt's ownership, and they are then deleted together with the form.
    auto *panel = Named(new TvqxPanel(form), name);
    panel->resize(form->width(), 44);
    SetAlign(panel, alBottom);
    auto *row = new QWidget(panel);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    for (QWidget *w : left) {
        w->setParent(row);
        layout->addWidget(w);
    }
    // The stretch takes the spare width, which keeps the left controls at the left edge and pushes
    // the buttons to the right one.
    layout->addStretch(1);
    for (TvqxColorButton *b : buttons) {
        b->setParent(row);
        b->setMinimumSize(96, 28);
        layout->addWidget(b);
    }
    SetAlign(row, alClient);
    return panel;
}

// A label of a dialog's text: a plain caption, wrapped, with a margin.
TvqxClickableLabel *TextLabel(QWidget *parent, const char *name)
{
    auto *label = Named(new TvqxClickableLabel(parent), name);
    label->SetWordWrap(true);
    label->SetInnerBorder(6);
    SetAlign(label, alTop);
    return label;
}

// A clickable label acting as a small command.
TvqxClickableLabel *CommandLabel(const char *name, const QString &caption, std::function<void()> onClick)
{
    // Created without a parent: the caller must place the label in a parent, as the editor does
    // through ButtonPanel, or nothing deletes it.
    auto *label = Named(new TvqxClickableLabel, name);
    label->SetCaption(caption);
    label->SetHover(true);
    label->SetOnClick(std::move(onClick));
    return label;
}

// ---- The message with a list -----------------------------------------------------------

class TeVqxMessageListBox : public TVqxForm {
    Q_OBJECT
public:
    TeVqxMessageListBox()
    {
        SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
        setWindowTitle(QStringLiteral("Lista"));
        resize(480, 360);
        lbTYtul = TextLabel(this, "lbTYtul");
        bOK = Named(new TvqxColorButton(bkOK, nullptr), "bOK");
        bAnuluj = Named(new TvqxColorButton(bkCancel, nullptr), "bAnuluj");
        pBottom = ButtonPanel(this, "pBottom", {}, {bOK, bAnuluj});
        pSrodek = Named(new TvqxPanel(this), "pSrodek");
        SetAlign(pSrodek, alClient);
        lb = Named(new TvqxHTMListbox(pSrodek), "lb");
        SetAlign(lb, alClient);

        pm = Named(new QMenu(this), "pm");
        SkopiujdoSchowka1 = Named(pm->addAction(QStringLiteral("Skopiuj do schowka")), "SkopiujdoSchowka1");
        ConnectGuarded(SkopiujdoSchowka1, &QAction::triggered, this, [this] { SkopiujdoSchowka1Click(); });
        // With this policy Qt emits customContextMenuRequested instead of handling the menu
        // itself; without it the connection below would never fire.
        lb->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in viewport coordinates while popup() needs screen coordinates,
        // hence the mapping. popup() returns at once; the chosen command runs later through the
        // action's triggered signal.
        connect(lb, &QWidget::customContextMenuRequested, this,
                [this](const QPoint &pos) { pm->popup(lb->viewport()->mapToGlobal(pos)); });
    }

    TvqxClickableLabel *lbTYtul;
    TvqxHTMListbox *lb;
    QMenu *pm;
    QAction *SkopiujdoSchowka1;
    TvqxColorButton *bOK;
    TvqxColorButton *bAnuluj;
    TvqxPanel *pBottom;
    TvqxPanel *pSrodek;

private:
    // Copies the whole list whatever is selected, with CR LF between the entries and none after
    // the last: "a" and "b" give "a\r\nb".
    void SkopiujdoSchowka1Click() { CopyTextToClipboard(lb->Items().join(QStringLiteral("\r\n"))); }
};

// ---- The check boxes -----------------------------------------------------------------------

class TeVqxCheckBox : public TVqxForm {
    Q_OBJECT
public:
    // Height given to a check box at creation; FormShow adds up the heights of the shown boxes to
    // size the form.
    static constexpr int BoxHeight = 24;

    TeVqxCheckBox()
    {
        SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
        resize(360, 260);
        lbProgram = Named(new TvqxClickableLabel(this), "lbProgram");
        lbProgram->SetAutoSize(false);
        lbProgram->SetInnerBorder(3);
        lbProgram->SetHover(true);
        // The three colour bytes are equal, so this grey is the same in RGB and in BGR order.
        lbProgram->SetFontColor(0x808080);
        lbProgram->resize(width(), 20);
        SetAlign(lbProgram, alBottom);
        lbProgram->SetOnClick([] { OpenUrl(MakerSiteAddress()); });
        bOK = Named(new TvqxColorButton(bkOK, nullptr), "bOK");
        bCancel = Named(new TvqxColorButton(bkCancel, nullptr), "bCancel");
        pBottom = ButtonPanel(this, "pBottom", {}, {bOK, bCancel});
        pSrodek = Named(new TvqxPanel(this), "pSrodek");
        pSrodek->setFrameStyle(QFrame::Box | QFrame::Plain);
        pSrodek->setLineWidth(1);
        SetAlign(pSrodek, alClient);
        for (int i = 0; i < 7; ++i) {
            cb[i] = new QCheckBox(pSrodek);
            // Object names count from 1 and the array from 0: cb[0] is named "cb1" and cb[6] is
            // "cb7".
            cb[i]->setObjectName(QStringLiteral("cb%1").arg(i + 1));
            cb[i]->resize(width(), BoxHeight);
            cb[i]->setContentsMargins(8, 0, 8, 0);
            SetAlign(cb[i], alTop);
        }
        // Must stay last, because it writes to lbProgram and to the seven boxes created above.
        FormCreate();
    }

    std::array<QCheckBox *, 7> cb{};
    TvqxPanel *pSrodek;
    TvqxPanel *pBottom;
    TvqxColorButton *bOK;
    TvqxColorButton *bCancel;
    TvqxClickableLabel *lbProgram;

protected:
    void showEvent(QShowEvent *e) override
    {
        // Runs ahead of the base handler, so the base class already meets the final set of boxes
        // and the final height. The captions must therefore be set before ShowModal.
        FormShow();
        TVqxForm::showEvent(e);
    }

private:
    void FormCreate()
    {
        lbProgram->SetCaption(QLatin1Char(' ') + ProgramName() + QStringLiteral(u"|kliknij aby uzyskać informacje"));
        // An empty text is what marks a box as unused: one that gets no caption later stays hidden
        // in FormShow.
        for (QCheckBox *box : cb)
            box->setText(QString());
    }

    // Only the boxes with a caption, and the form just as high as they need.
    void FormShow()
    {
        int boxes = 0;
        // isHidden() reads the box's own hide flag, just set by setVisible; isVisible() would also
        // depend on whether the parents are on screen.
        for (QCheckBox *box : cb) {
            box->setVisible(!box->text().isEmpty());
            if (!box->isHidden())
                boxes += box->height();
        }
        // The width is kept and the height summed. With the constructor's sizes and three
        // captions: frame 2 * 1, boxes 3 * 24 = 72, buttons 44, bottom label 20 and 12 spare
        // pixels give 150.
        resize(width(), 2 * pSrodek->frameWidth() + boxes + pBottom->height() + lbProgram->height() + 12);
    }
};

// ---- The multiple choice ---------------------------------------------------------------------

class TeVqxMultiSelCheckBox : public TVqxForm {
    Q_OBJECT
public:
    // Keeps references to both arguments, not copies, so they must outlive the form.
    // RunMultiSelectForm ensures this by holding them for the whole of its call.
    TeVqxMultiSelCheckBox(const TMultiSelectRequest &request, TMultiSelectResult &result)
        : m_request(request), m_result(result)
    {
        SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
        resize(420, 420);
        setWindowTitle(request.Caption);
        lbPrompt = TextLabel(this, "lbPrompt");
        lbPrompt->SetCaption(request.Prompt);
        bOK = Named(new TvqxColorButton(bkOK, nullptr), "bOK");
        bCancel = Named(new TvqxColorButton(bkCancel, nullptr), "bCancel");
        bOK->SetOnClick([this] { bOKClick(); });
        pBottom = ButtonPanel(this, "pBottom", {}, {bOK, bCancel});
        lb = Named(new TvqxHtmlCheckListBox(this), "lb");
        SetAlign(lb, alClient);
    }

    TvqxClickableLabel *lbPrompt;
    TvqxHtmlCheckListBox *lb;
    TvqxPanel *pBottom;
    TvqxColorButton *bOK;
    TvqxColorButton *bCancel;

protected:
    void showEvent(QShowEvent *e) override
    {
        FormShow();
        TVqxForm::showEvent(e);
    }

private:
    void FormShow()
    {
        // A show event can come more than once, for example after the window was minimised;
        // filling the list again would throw away the user's checks.
        if (m_filled)
            return;
        // Set before the list is filled, so a show event arriving during the filling cannot start
        // it a second time.
        m_filled = true;
        lb->SetItems(m_request.Entries);
        if (m_request.AllChecked)
            for (int i = 0; i < lb->Count(); ++i)
                lb->SetChecked(i, true);
    }

    void bOKClick()
    {
        // The check comes before m_result is touched, so a refused OK leaves the result unchanged.
        if (lb->CheckedCount() == 0)
            RaiseError(QStringLiteral(u"Wybierz przynajmniej jeden element z listy!"));
        // Stores zero-based positions in ascending order, not texts, so entries with equal texts
        // stay distinct. With A, B and C listed and A and C checked, the result is 0, 2.
        m_result.Checked.clear();
        for (int i = 0; i < lb->Count(); ++i)
            if (lb->Checked(i))
                m_result.Checked.append(i);
    }

    const TMultiSelectRequest &m_request;
    TMultiSelectResult &m_result;
    bool m_filled = false;
};

// ---- The text-list editor -------------------------------------------------------------------

class TeEdycjabazytekstowej : public TVqxForm {
    Q_OBJECT
public:
    TeEdycjabazytekstowej()
    {
        // Unlike the other forms here, this one leaves SetAsksBeforeDiscard at the base class's
        // setting, since the user does type text into it. The title is replaced by
        // RunShowTextListForm.
        setWindowTitle(QStringLiteral(u"Edycja listy"));
        resize(520, 440);
        vqxPanel1 = Named(new TvqxPanel(this), "vqxPanel1");
        vqxPanel1->SetDownLine(true);
        vqxPanel1->resize(width(), 30);
        SetAlign(vqxPanel1, alTop);
        lbCaption = Named(new TvqxClickableLabel(vqxPanel1), "lbCaption");
        lbCaption->SetInnerBorder(6);
        lbCaption->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        SetAlign(lbCaption, alClient);

        bSortuj = CommandLabel("bSortuj", QStringLiteral("Sortuj"), [this] { bSortujClick(); });
        vqxClickableLabel1 = CommandLabel("vqxClickableLabel1", QStringLiteral("Kopiuj"),
                                          [this] { vqxClickableLabel1Click(); });
        vqxClickableLabel2 = CommandLabel("vqxClickableLabel2", QStringLiteral("Wklej"),
                                          [this] { vqxClickableLabel2Click(); });
        lbIleLinii = Named(new TvqxClickableLabel, "lbIleLinii");
        lbIleLinii->SetFontColor(0x808080);
        bOK = Named(new TvqxColorButton(bkOK, nullptr), "bOK");
        bAnuluj = Named(new TvqxColorButton(bkCancel, nullptr), "bAnuluj");
        // The three command labels and the counter were created without a parent; this call gives
        // them one.
        pDolny = ButtonPanel(this, "pDolny", {bSortuj, vqxClickableLabel1, vqxClickableLabel2, lbIleLinii},
                             {bOK, bAnuluj});

        pSrodek = Named(new TvqxPanel(this), "pSrodek");
        SetAlign(pSrodek, alClient);
        mBaza = Named(new QPlainTextEdit(pSrodek), "mBaza");
        // Without wrapping, one row on the screen is one line of the list. MakeReadOnly turns
        // wrapping on again.
        mBaza->setLineWrapMode(QPlainTextEdit::NoWrap);
        SetAlign(mBaza, alClient);
        connect(mBaza, &QPlainTextEdit::textChanged, this, [this] { mBazaChange(); });
    }

    // The lines into the memo; the counter follows the user's changes from here on.
    void SetLines(const QStringList &lines)
    {
        // setPlainText emits textChanged straight away, while m_filled is still false, so the
        // counter stays blank until the first later change. An entry that itself contains a line
        // break becomes several lines here and comes back that way from Lines().
        mBaza->setPlainText(lines.join(QLatin1Char('\n')));
        m_filled = true;
    }
    // The memo's lines as the program stores texts.
    QStringList Lines() const
    {
        QStringList lines = TextToLines(mBaza->toPlainText());
        for (QString &line : lines)
            line = FoldToCp1250(line);
        return lines;
    }

    // Read-only: wrapped, OK alone (and Esc), no counter, nothing to paste.
    void MakeReadOnly()
    {
        // This stops the user's typing but not changes made by code: Sortuj still works on a
        // read-only list, and the paste command needs its own test.
        mBaza->setReadOnly(true);
        mBaza->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        bAnuluj->hide();
        // Hiding the button does not take away its role as the cancel button, so the role is
        // removed here and given to bOK, which makes Esc act as OK.
        SetCancelButton(bAnuluj, false);
        SetCancelButton(bOK, true);
        lbIleLinii->hide();
        vqxClickableLabel2->hide();
        bOK->setFocus();
        // Focus given to the form itself is passed on to the button instead of landing in the
        // memo.
        setFocusProxy(bOK);
    }

    TvqxPanel *vqxPanel1;
    TvqxClickableLabel *lbCaption;
    TvqxPanel *pSrodek;
    QPlainTextEdit *mBaza;
    TvqxPanel *pDolny;
    TvqxClickableLabel *lbIleLinii;
    TvqxClickableLabel *bSortuj;
    TvqxClickableLabel *vqxClickableLabel1;
    TvqxClickableLabel *vqxClickableLabel2;
    TvqxColorButton *bOK;
    TvqxColorButton *bAnuluj;

private:
    void mBazaChange()
    {
        if (m_filled)
            lbIleLinii->SetCaption(LineCounterText(mBaza->toPlainText()));
    }

    // setPlainText replaces the whole document, so the memo's undo history is cleared and a sort
    // cannot be undone there. It also emits textChanged, which refreshes the counter.
    void bSortujClick() { mBaza->setPlainText(SortedLines(TextToLines(mBaza->toPlainText())).join(QLatin1Char('\n'))); }

    void vqxClickableLabel1Click()
    {
        // Qt separates the lines of a selection with U+2029 rather than a newline; without the
        // replacement below, other programs would not receive ordinary line breaks.
        QString text = mBaza->textCursor().selectedText();
        text.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
        CopyTextToClipboard(text);
    }

    void vqxClickableLabel2Click()
    {
        if (mBaza->isReadOnly())
            return;
        QString text = FoldToCp1250(ClipboardText());
        // The pair has to be replaced before the single CR, or each CR LF would turn into two
        // breaks. "a\r\nb\rc" becomes "a\nb\nc".
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // Goes in at the cursor and replaces a selection, if there is one.
        mBaza->insertPlainText(text);
    }

    bool m_filled = false;
};

} // namespace

// ---- Text helpers ---------------------------------------------------------------------

QStringList TextToLines(const QString &text)
{
    // "\r\n" stands first in the pattern so that the pair matches as one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(breaks);
    // One empty piece at the end only means that the text closed with a break, so it is dropped.
    // "a\nb\n" gives a and b, while "a\n\n" gives a and one empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A break counts as two characters, as CR LF would, whichever form it has in the text. "ab\nc"
// gives 2 lines and 3 + 2 = 5 characters; with a closing break it is still 2 lines but 7
// characters. An empty text gives 0 and 0.
QString LineCounterText(const QString &text)
{
    const QStringList lines = TextToLines(text);
    qsizetype characters = 0;
    for (const QString &line : lines)
        characters += line.size();
    // Every line break of the text, the one after a last empty line included.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    characters += 2 * text.count(breaks);
    return QStringLiteral(u"lini:  %1,   znaków:   %2").arg(lines.size()).arg(characters);
}

QStringList SortedLines(const QStringList &lines)
{
    QStringList sorted = lines;
    // Lines that compare as equal, such as those differing only in case, keep their earlier order,
    // and duplicates are kept. The comparison must stay strict (< 0, not <= 0), as the sort
    // requires.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return ComparePolishIgnoringCase(a, b) < 0; });
    return sorted;
}

// ---- The forms' routines -------------------------------------------------------------------

bool RunMessageListForm(const QString &caption, const QString &title, const QString &lines)
{
    std::unique_ptr<TeVqxMessageListBox> form(CreateForm<TeVqxMessageListBox>());
    form->setWindowTitle(caption);
    // The title is reduced to plain text because its label shows a plain caption; the lines go to
    // the HTML list box as they are.
    form->lbTYtul->SetCaption(HtmlToText(title));
    form->lb->SetItems(TextToLines(lines));
    return form->ShowModal() == mrOk;
}

TCheckBoxResult RunCheckBoxForm(const TCheckBoxRequest &request)
{
    TCheckBoxResult result;
    std::unique_ptr<TeVqxCheckBox> form(CreateForm<TeVqxCheckBox>());
    form->setWindowTitle(request.Caption);
    // Boxes without a caption are filled too. They stay hidden but keep their state, so a hidden
    // box passed in as checked comes back checked on OK.
    for (int i = 0; i < 7; ++i) {
        form->cb[i]->setText(request.BoxCaption[i]);
        form->cb[i]->setChecked(request.State[i]);
    }
    if (form->ShowModal() == mrOk) {
        result.OK = true;
        for (int i = 0; i < 7; ++i)
            result.State[i] = form->cb[i]->isChecked();
    }
    // After a cancel this is still the default result, not the states that were passed in.
    return result;
}

TMultiSelectResult RunMultiSelectForm(const TMultiSelectRequest &request)
{
    TMultiSelectResult result;
    std::unique_ptr<TeVqxMultiSelCheckBox> form(CreateForm<TeVqxMultiSelCheckBox>(request, result));
    // bOKClick has filled result.Checked through the form's reference by the time ShowModal
    // returns. The clearing below ensures that no choice is returned with OK false.
    result.OK = form->ShowModal() == mrOk;
    if (!result.OK)
        result.Checked.clear();
    return result;
}

bool RunEditTextListForm(QStringList &lines, const QString &header)
{
    std::unique_ptr<TeEdycjabazytekstowej> form(CreateForm<TeEdycjabazytekstowej>());
    form->lbCaption->SetCaption(header);
    form->SetLines(lines);
    // Leaving here keeps the caller's lines untouched; they are overwritten only after OK.
    if (form->ShowModal() != mrOk)
        return false;
    lines = form->Lines();
    return true;
}

bool RunShowTextListForm(QStringList &lines, const QString &caption, const QString &header)
{
    std::unique_ptr<TeEdycjabazytekstowej> form(CreateForm<TeEdycjabazytekstowej>());
    form->setWindowTitle(caption);
    form->lbCaption->SetCaption(header);
    form->SetLines(lines);
    form->MakeReadOnly();
    if (form->ShowModal() != mrOk)
        return false;
    // The lines can differ from those passed in although the memo is read-only: Sortuj may have
    // reordered them, and Lines() folds them to CP1250.
    lines = form->Lines();
    return true;
}

void RegisterListDialogs()
{
    // Fills the shared table through a reference; calling this again merely stores the same five
    // functions.
    TDialogForms &forms = DialogForms();
    forms.MessageList = RunMessageListForm;
    forms.CheckBox = RunCheckBoxForm;
    forms.MultiSelect = RunMultiSelectForm;
    forms.EditTextList = RunEditTextListForm;
    forms.ShowTextList = RunShowTextListForm;
}

// ---- The routines ----------------------------------------------------------------------

bool ShowMessageList(const QString &caption, const QString &title, const QString &lines)
{
    return DialogSeam().ShowMessageList(caption, title, lines);
}

TCheckBoxResult CheckBoxDialog(const TCheckBoxRequest &request)
{
    TCheckBoxResult result = DialogSeam().CheckBoxDialog(request);
    // Whatever states came back with a cancel are reset, so callers see the default values.
    if (!result.OK)
        result = TCheckBoxResult();
    return result;
}

bool MultiSelectDialog(const TStringsWithObjects *items, TStringsWithObjects *selection, const QString &caption,
                       const QString &prompt, bool allChecked)
{
    if (!items || !selection)
        return false;
    // An empty list is reported as an error, with the caption on the second line, before any
    // dialog opens; null lists just return false.
    if (items->isEmpty())
        RaiseError(QStringLiteral(u"Nie ma czego wybierać, lista jest pusta!\r\n") + caption);
    TMultiSelectRequest request;
    request.Caption = caption;
    request.Prompt = prompt;
    request.AllChecked = allChecked;
    // Only the texts go to the dialog. The positions in Entries match those in items, which is how
    // the answer is traced back to the full entries below.
    for (const TStringWithObject &item : *items)
        request.Entries.append(item.Text);
    const TMultiSelectResult result = DialogSeam().MultiSelectDialog(request);
    if (!result.OK)
        return false;
    // Reached only after OK, so a cancel keeps the earlier selection. items and selection must be
    // different lists, because clearing a shared one would empty the source before it is read.
    selection->clear();
    for (int index : result.Checked)
        if (index >= 0 && index < items->size())
            selection->append(items->at(index));
    return true;
}

bool EditTextList(TVqxStringList *list, const QString &header)
{
    if (!list)
        return false;
    // Works on a copy that Assign writes back after OK. True means the dialog was confirmed, not
    // that the text changed.
    QStringList lines = list->Strings();
    if (!DialogSeam().EditTextList(lines, header))
        return false;
    list->Assign(lines);
    return true;
}

bool ShowTextList(QStringList *list, const QString &caption, const QString &header)
{
    if (!list)
        return false;
    // The dialog gets a copy, so the caller's list is replaced only on OK, possibly in the order
    // Sortuj left it.
    QStringList lines = *list;
    if (!DialogSeam().ShowTextList(lines, caption, header))
        return false;
    *list = lines;
    return true;
}

#include "ListDialogs.moc"
