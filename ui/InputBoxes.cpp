/*
 * Shows modal question boxes with a changing set of fields and hands the answers back to the
 * caller. A routine such as InputBoxEx packs captions and starting values into a request, passes
 * it through DialogSeam(), and copies the answer into the caller's result. On the form side, the
 * Run functions create a form, call Configure, show it modally, and call Result only after OK. A
 * field with an empty caption is hidden, except for the memo of the multi-field box, and both
 * forms size themselves through TInputBoxLayout just before they appear. The generic routines
 * report a cancel through OK and InputBoxConfirmed, while MegaInputBoxEx raises a user abort.
 */
#include "ui/InputBoxes.h"

#include "core/EmailAddress.h"
#include "core/ErrorRoutines.h"
#include "ui/ColorButton.h"
#include "ui/CurrencyEdit.h"
#include "ui/Cp1250Input.h"
#include "ui/DateEdit.h"
#include "ui/DialogSeam.h"
#include "ui/HtmlComboBox.h"
#include "ui/LookupCombo.h"
#include "ui/Panel.h"
#include "ui/VqxForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <memory>

// Tells whether the last generic box was confirmed, for callers such as those of InputBoxText that
// get no result record. The form clears it when shown and sets it on OK; InputBoxEx then sets it
// again from the answer, so it also holds when another function answers through the seam. The
// multi-field box leaves it untouched.
bool InputBoxConfirmed = false;

namespace {

// Serves both as the line break in error messages and as the line ending that memo texts have
// outside the memo.
const QString crlf = QStringLiteral("\r\n");

// A caption without its leading marker, at most 200 characters of what follows.
QString withoutMarker(const QString &caption) { return caption.mid(1, 200); }

// A text field that hides its input behind '*' (a password).
void SetPasswordEntry(QLineEdit *edit)
{
    // The mode is switched on and never back, which suffices because each run creates a new form.
    // The style sheet fixes the masking character to code 42, the asterisk, instead of leaving it
    // to the widget style.
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
}

// How both boxes place their fields: one panel per field group docked from
// the top (its label above its editor, the label wrapped to the width), the
// buttons in a panel at the bottom, and the box as high as its shown panels.
class TInputBoxLayout {
public:
    // The top and bottom margins of 6 pixels add up to the 12 that FitHeight starts its sum with;
    // change both together. Only the form pointer and the width are kept here, while the dock
    // layout is built on the form itself.
    explicit TInputBoxLayout(TVqxForm *form, int width = 400) : m_form(form), m_width(width)
    {
        (new TDockLayout(form))->setContentsMargins(0, 6, 0, 6);
    }

    // The left and right margins of 10 are the 20 pixels FitHeight adds to a check box's width.
    // FitHeight reads the margins back for the panel's height and inner width, but that 20 is
    // written out and has to follow any change here.
    TDockPanel *FieldPanel(const QString &name)
    {
        auto *panel = new TDockPanel(m_form, alTop);
        panel->setObjectName(name);
        panel->DockLayout()->setContentsMargins(10, 4, 10, 2);
        return panel;
    }

    // The text is plain, so characters such as '<' in a caller's caption appear as typed. Because
    // of the word wrap the label's height depends on its width, which is why FitHeight asks for
    // heightForWidth.
    QLabel *FieldLabel(TDockPanel *panel, const QString &name)
    {
        auto *label = Field(panel, new QLabel, name);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setContentsMargins(0, 0, 0, 2);
        return label;
    }

    // Takes a widget made without a parent: setParent makes the panel its owner, so nobody deletes
    // it by hand. The widget comes back with its own type so that the caller can store it
    // directly. The label has to be added before its editor to lie above it.
    template <class W> W *Field(TDockPanel *panel, W *widget, const QString &name)
    {
        widget->setParent(panel);
        widget->setObjectName(name);
        ::SetAlign(widget, alTop);
        return widget;
    }

    TDockPanel *ButtonPanel(const QString &name)
    {
        auto *panel = new TDockPanel(m_form, alBottom);
        panel->setObjectName(name);
        panel->DockLayout()->setContentsMargins(10, 6, 10, 6);
        // FitHeight takes this height of 40 as it stands instead of adding up the buttons; only
        // the width is changed later.
        panel->resize(m_width, 40);
        return panel;
    }

    // Buttons line up from the right in the order they are made.
    TvqxColorButton *Button(TDockPanel *panel, const QString &name, TBitBtnKind kind)
    {
        // From the second button on, an 8-pixel spacer is docked first, so it lies between the new
        // button and the one before it. The spacer is a plain QWidget and is not counted as a
        // button by this test.
        if (panel->findChildren<QAbstractButton *>().size() > 0) {
            auto *gap = new QWidget(panel);
            gap->resize(8, 1);
            ::SetAlign(gap, alRight);
        }
        auto *button = new TvqxColorButton(kind, panel);
        button->setObjectName(name);
        button->resize(88, 28);
        ::SetAlign(button, alRight);
        return button;
    }

    // Sizes every shown panel to its contents and the box to its panels (its
    // shown panels, the buttons and 12 pixels).
    void FitHeight()
    {
        // Fonts and style sheets take effect when a widget is polished, which normally happens on
        // showing. As the measuring runs before the window appears, polishing is forced here;
        // otherwise the size hints could belong to another font.
        m_form->ensurePolished();
        for (QWidget *w : m_form->findChildren<QWidget *>())
            w->ensurePolished();
        // The width has to be final before any height is taken, since wrapped labels grow taller
        // in a narrow box. Only check boxes widen it, because their text is not wrapped here: a
        // hint of 500 gives 520 with the margins, and one of 800 stops at 720.
        int width = m_width;
        for (QCheckBox *box : m_form->findChildren<QCheckBox *>())
            if (!box->text().isEmpty())
                width = qMax(width, qMin(box->sizeHint().width() + 20, 720));
        // With no field shown the box is 12 + 40 = 52 pixels high. A text field with a 16-pixel
        // label and a 24-pixel editor adds 4 + 2 + 16 + 24 = 46, which makes 98.
        int height = 12;
        for (TDockPanel *panel : m_form->findChildren<TDockPanel *>(Qt::FindDirectChildrenOnly)) {
            // isHidden is asked rather than isVisible: before the window appears no child counts
            // as visible, but a panel hidden by FormShow is already marked as hidden. FormShow
            // must therefore set the panels' visibility before it calls this method.
            if (panel->isHidden())
                continue;
            const QMargins m = panel->DockLayout()->contentsMargins();
            const int inner = width - m.left() - m.right();
            int h = m.top() + m.bottom();
            if (AlignOf(panel) == alBottom) {
                h = panel->height();
            } else {
                for (QWidget *child : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    // An empty label would still take up space above its editor. This matters for
                    // the memo of the multi-field box, whose panel stays shown even without a
                    // prompt.
                    if (auto *label = qobject_cast<QLabel *>(child))
                        label->setVisible(!label->text().isEmpty());
                    if (child->isHidden())
                        continue;
                    auto *label = qobject_cast<QLabel *>(child);
                    // Other widgets get their size hint kept between their minimum and maximum
                    // height. The memo has both fixed at 120, so it comes out at 120 whatever its
                    // hint says.
                    const int ch = label ? label->heightForWidth(inner)
                                         : qBound(child->minimumHeight(), child->sizeHint().height(),
                                                  child->maximumHeight());
                    child->resize(inner, ch);
                    h += child->height();
                }
            }
            panel->resize(width, h);
            height += h;
        }
        // The fixed size keeps the user from resizing the box, so the heights worked out for this
        // width stay right.
        m_form->setFixedSize(width, height);
    }

private:
    TVqxForm *m_form;
    int m_width;
};

} // namespace

// ---- The generic box ------------------------------------------------------------

class TeVqxInputBox : public TVqxForm {
    Q_OBJECT
public:
    explicit TeVqxInputBox(QWidget *parent = nullptr);

    // Steps of the box: the caller's values, the show, OK and reading back.
    void Configure(const TInputBoxRequest &request);
    // Meant to be called after the box was closed with OK, as it reports OK as true without
    // testing anything.
    TInputBoxResult Result() const;

protected:
    void setVisible(bool visible) override;

private:
    void FormCreate();
    void FormShow();
    void bOKClick();
    // Whether combo i is shown and editable.
    bool IsEditableCombo(int i) const { return m_combo[i]->isEditable(); }
    // The entry chosen in combo i, or -1 when there is none; for an editable combo the typed text
    // decides.
    int ComboIndex(int i) const;

    // Lays out the panels whose pointers are kept below. The panels and their fields belong to
    // their Qt parents, so the raw pointers need no clean-up of their own.
    TInputBoxLayout m_layout;
    std::array<TDockPanel *, 3> m_pPrompt{};
    std::array<QLabel *, 3> m_lbPrompt{};
    std::array<TvqxLuEdit *, 3> m_eInput{};
    std::array<TDockPanel *, 3> m_pKwota{};
    std::array<QLabel *, 3> m_lbKwota{};
    std::array<TvqxRxCalcEdit *, 3> m_eKwota{};
    TDockPanel *m_pData = nullptr;
    QLabel *m_lbData = nullptr;
    TvqxDateEdit *m_deData = nullptr;
    std::array<TDockPanel *, 3> m_pBool{};
    std::array<QCheckBox *, 3> m_cbBool{};
    std::array<TDockPanel *, 3> m_pInt{};
    std::array<QLabel *, 3> m_lbInt{};
    std::array<TvqxRxCalcEdit *, 3> m_eInt{};
    std::array<TDockPanel *, 3> m_pCB{};
    std::array<QLabel *, 3> m_lbCB{};
    std::array<TvqxHTMLComboBox *, 3> m_combo{};
    TDockPanel *m_pBottom = nullptr;
    TvqxColorButton *m_bOK = nullptr;
    TvqxColorButton *m_bCancel = nullptr;
};

TeVqxInputBox::TeVqxInputBox(QWidget *parent) : TVqxForm(parent), m_layout(this)
{
    // The three loops over texts, combos and amounts, then whole numbers, the date and the check
    // boxes, create the panels in the order in which they are docked from the top. Moving a block
    // moves its fields in the box.
    SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
    // The first combo's controls carry no number: "cb", "cb2", "cb3".
    const QString comboSuffix[3] = {QString(), QStringLiteral("2"), QStringLiteral("3")};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        m_pPrompt[i] = m_layout.FieldPanel(QStringLiteral("pPrompt") + n);
        m_lbPrompt[i] = m_layout.FieldLabel(m_pPrompt[i], QStringLiteral("lb") + n);
        m_eInput[i] = m_layout.Field(m_pPrompt[i], new TvqxLuEdit, QStringLiteral("eInput") + n);
    }
    for (int i = 0; i < 3; ++i) {
        m_pCB[i] = m_layout.FieldPanel(QStringLiteral("pCB") + comboSuffix[i]);
        m_lbCB[i] = m_layout.FieldLabel(m_pCB[i], QStringLiteral("lbCB") + comboSuffix[i]);
        m_combo[i] = m_layout.Field(m_pCB[i], new TvqxHTMLComboBox, QStringLiteral("cb") + comboSuffix[i]);
    }
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        m_pKwota[i] = m_layout.FieldPanel(QStringLiteral("pKwota") + n);
        m_lbKwota[i] = m_layout.FieldLabel(m_pKwota[i], QStringLiteral("lbKwota") + n);
        m_eKwota[i] = m_layout.Field(m_pKwota[i], new TvqxRxCalcEdit, QStringLiteral("eKwota") + n);
    }
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        m_pInt[i] = m_layout.FieldPanel(QStringLiteral("pInt") + n);
        m_lbInt[i] = m_layout.FieldLabel(m_pInt[i], QStringLiteral("lbInt") + n);
        m_eInt[i] = m_layout.Field(m_pInt[i], new TvqxRxCalcEdit, QStringLiteral("eInt") + n);
        // Whole numbers are shown without decimals. The format is set here once, unlike that of
        // the amounts, which Configure chooses by the caption.
        m_eInt[i]->SetDisplayFormat(QStringLiteral("0"));
    }
    m_pData = m_layout.FieldPanel(QStringLiteral("pData"));
    m_lbData = m_layout.FieldLabel(m_pData, QStringLiteral("lbData"));
    m_deData = m_layout.Field(m_pData, new TvqxDateEdit, QStringLiteral("deData"));
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        m_pBool[i] = m_layout.FieldPanel(QStringLiteral("pBool") + n);
        m_cbBool[i] = m_layout.Field(m_pBool[i], new QCheckBox, QStringLiteral("cbBool") + n);
    }
    m_pBottom = m_layout.ButtonPanel(QStringLiteral("pBottom"));
    // Cancel is made first and so lies at the far right, with OK to its left.
    m_bCancel = m_layout.Button(m_pBottom, QStringLiteral("bCancel"), bkCancel);
    m_bOK = m_layout.Button(m_pBottom, QStringLiteral("bOK"), bkOK);
    m_bOK->SetOnClick([this] { bOKClick(); });
    FormCreate();
}

// Empties every caption, so that a field counts as unused until Configure gives it one; FormShow
// hides those still empty.
void TeVqxInputBox::FormCreate()
{
    for (QLabel *label : findChildren<QLabel *>())
        label->clear();
    for (QCheckBox *box : m_cbBool)
        box->setText(QString());
}

// Fills every field, including those that stay hidden, because Result reads them all back. Markers
// at the start of a caption switch a field's behaviour and are cut off before display. It must run
// before the form is shown, as FormShow decides by the captions what is visible.
void TeVqxInputBox::Configure(const TInputBoxRequest &request)
{
    setWindowTitle(request.Caption);
    for (int i = 0; i < 3; ++i) {
        QString prompt = request.Prompt[i];
        // A leading '#' turns the text field into a password field: "#PIN" is shown as "PIN". A
        // caption of "#" alone becomes empty, and the field is then hidden.
        if (prompt.startsWith(QLatin1Char('#'))) {
            prompt = withoutMarker(prompt);
            SetPasswordEntry(m_eInput[i]);
        }
        m_lbPrompt[i]->setText(prompt);
        m_eInput[i]->setText(request.Text[i]);

        // The number format goes first: the value must not be rounded to the
        // two decimals of the default format on its way in.
        QString caption = request.AmountCaption[i];
        QString format = QStringLiteral("0.00");
        // The two markers are tested one after the other, so "#%Rate" loses both and ends as
        // "Rate" in the percent format. In "%#Rate" only the '%' is removed and the '#' stays
        // visible, since its test has already passed.
        if (caption.startsWith(QLatin1Char('#'))) {
            caption = withoutMarker(caption);
            format = QStringLiteral("0.####");
        }
        if (caption.startsWith(QLatin1Char('%'))) {
            caption = withoutMarker(caption);
            format = QStringLiteral("0.#### %");
        }
        m_lbKwota[i]->setText(caption);
        m_eKwota[i]->SetDisplayFormat(format);
        // Amounts travel as units of a ten-thousandth: 12.3456 is 123456. The four-decimal formats
        // can therefore show everything an amount holds.
        m_eKwota[i]->SetValue(Money::FromUnits(request.Amount[i]));

        m_cbBool[i]->setText(request.BoolCaption[i]);
        m_cbBool[i]->setChecked(request.Bool[i]);
        m_lbInt[i]->setText(request.IntCaption[i]);
        m_eInt[i]->SetInteger(request.Int[i]);

        QString listCaption = request.ListCaption[i];
        TvqxHTMLComboBox *combo = m_combo[i];
        // Only the second and third combo can be made editable; on the first one a '#' stays part
        // of the caption. The line edit exists only after setEditable, so the validator has to be
        // set after it, and belongs to the line edit.
        if (i > 0 && listCaption.startsWith(QLatin1Char('#'))) {
            listCaption = listCaption.mid(1);
            combo->setEditable(true);
            // Typed texts must not become entries of their own, or the positions in the combo
            // would no longer match the caller's list.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->lineEdit()->setValidator(new TCp1250Validator(combo->lineEdit()));
        }
        m_lbCB[i]->setText(listCaption);
        combo->SetItems(request.ListEntries[i]);
        // A position past the end selects nothing: 5 in a list of 3 entries becomes -1. The
        // entries have to be filled in before, as the count is taken from the combo.
        combo->SetItemIndex(request.ListIndex[i] < combo->count() ? request.ListIndex[i] : -1);
        // Comes after the selection because choosing an entry also writes its text into the edit
        // field; the caller's text has the last word.
        if (combo->isEditable())
            combo->setEditText(request.ListText[i]);
    }
    m_lbData->setText(request.DateCaption);
    m_deData->SetDate(request.Date);
}

// The show step runs before the window appears, so that it appears in its size.
void TeVqxInputBox::setVisible(bool visible)
{
    // Only the step from hidden to shown runs FormShow. A further call while the box is open must
    // not clear InputBoxConfirmed or lay out the fields again.
    if (visible && !isVisible())
        FormShow();
    TVqxForm::setVisible(visible);
}

void TeVqxInputBox::FormShow()
{
    InputBoxConfirmed = false;
    for (int i = 0; i < 3; ++i) {
        // A caption is the switch for its field: an empty one hides the whole panel, editor
        // included. The captions are read without their markers, since Configure has already
        // removed them.
        m_pPrompt[i]->setVisible(!m_lbPrompt[i]->text().isEmpty());
        m_pKwota[i]->setVisible(!m_lbKwota[i]->text().isEmpty());
        m_pBool[i]->setVisible(!m_cbBool[i]->text().isEmpty());
        m_pInt[i]->setVisible(!m_lbInt[i]->text().isEmpty());
        m_pCB[i]->setVisible(!m_lbCB[i]->text().isEmpty());
    }
    m_pData->setVisible(!m_lbData->text().isEmpty());
    m_layout.FitHeight();
}

// Works out the position that Result reports and InputBoxEx turns back into an object.
int TeVqxInputBox::ComboIndex(int i) const
{
    const TvqxHTMLComboBox *combo = m_combo[i];
    if (!combo->isEditable())
        return combo->currentIndex();
    // What is typed decides: a text that is no entry chooses none.
    const QString text = combo->currentText();
    // The current entry is tried before the search so that equal texts keep their own position.
    // With entries "A", "B", "A" and the last one chosen this gives 2, while findText would give
    // 0.
    if (combo->currentIndex() >= 0 && combo->itemText(combo->currentIndex()) == text)
        return combo->currentIndex();
    return combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

// Checks everything before it closes the box: an error raised on the way skips the last two
// statements, so the box stays open and unconfirmed. Hidden fields are left out, because the user
// could not correct them.
void TeVqxInputBox::bOKClick()
{
    for (int i = 0; i < 3; ++i) {
        const TvqxHTMLComboBox *combo = m_combo[i];
        // A combo without entries is let through, as the user would have nothing to choose and
        // could never press OK. An editable one is not checked either, since a typed text that
        // matches no entry is a valid answer.
        if (m_pCB[i]->isVisibleTo(this) && !IsEditableCombo(i) && combo->count() > 0 && combo->currentIndex() < 0)
            RaiseError(QStringLiteral(u"Wybierz jakiś elementy z listy!") + crlf + m_lbCB[i]->text());
    }
    // A value that cannot be read is named, and the box stays open with it.
    for (int i = 0; i < 3; ++i) {
        if (m_pKwota[i]->isVisibleTo(this))
            m_eKwota[i]->CheckedValue();
        if (m_pInt[i]->isVisibleTo(this))
            m_eInt[i]->CheckedInteger();
    }
    if (m_pData->isVisibleTo(this))
        m_deData->CheckedDate();
    InputBoxConfirmed = true;
    SetModalResult(mrOk);
}

// Reads every field, shown or not, so a hidden one gives back what Configure put into it.
TInputBoxResult TeVqxInputBox::Result() const
{
    TInputBoxResult r;
    r.OK = true;
    for (int i = 0; i < 3; ++i) {
        r.Text[i] = m_eInput[i]->text();
        r.Amount[i] = m_eKwota[i]->Value().Units();
        r.Bool[i] = m_cbBool[i]->isChecked();
        r.ItemIndex[i] = ComboIndex(i);
        // What an editable combo shows; the chosen entry's text of another.
        r.ListText[i] = m_combo[i]->isEditable() ? m_combo[i]->currentText() : m_combo[i]->ItemText(r.ItemIndex[i]);
        // Turns units back into a whole number: 70000 units give 7.
        r.Int[i] = int(m_eInt[i]->Value().Units() / 10000); // read and checked by OK
    }
    r.Date = m_deData->Date();
    return r;
}

// Shows the generic box over the active window and returns a default result unless OK was pressed.
// The answers are read while the form still exists; the smart pointer deletes it on every way out,
// also when an error is raised.
TInputBoxResult RunInputBoxForm(const TInputBoxRequest &request)
{
    std::unique_ptr<TeVqxInputBox> form(CreateForm<TeVqxInputBox>(QApplication::activeWindow()));
    form->Configure(request);
    if (form->ShowModal() != mrOk)
        return TInputBoxResult();
    return form->Result();
}

// ---- The multi-field box ---------------------------------------------------------

class TeVqxMegaInputBox : public TVqxForm {
    Q_OBJECT
public:
    explicit TeVqxMegaInputBox(QWidget *parent = nullptr);

    void Configure(const TMegaInputBoxRequest &request);
    TMegaInputBoxResult Result() const;

protected:
    void setVisible(bool visible) override;

private:
    void FormShow();
    void bOKClick();

    TInputBoxLayout m_layout;
    // These pointers have no starting value, unlike those of the generic box. The constructor sets
    // each of them, and a new one must be created there before Configure or FormShow uses it.
    TDockPanel *m_pPrompt1, *m_pPrompt2, *m_pPrompt3;
    QLabel *m_lbPrompt1, *m_lbPrompt2, *m_lbPrompt3;
    TvqxLuEdit *m_eInput1, *m_eInput3;
    QPlainTextEdit *m_mInput;
    TDockPanel *m_pChecks;
    std::array<QCheckBox *, 3> m_cb{};
    TDockPanel *m_pData, *m_pKwota;
    QLabel *m_lbData, *m_lbKwota;
    TvqxDateEdit *m_deData;
    TvqxRxCalcEdit *m_deKwota;
    TDockPanel *m_pBottom;
    TvqxColorButton *m_bOK, *m_bAnuluj;
};

// Builds the fields in the order in which they are docked from the top. This box is 440 pixels
// wide instead of the default 400, and its three check boxes share one panel.
TeVqxMegaInputBox::TeVqxMegaInputBox(QWidget *parent) : TVqxForm(parent), m_layout(this, 440)
{
    SetAsksBeforeDiscard(false); // a question or a pick: nothing typed here is kept
    m_pPrompt1 = m_layout.FieldPanel(QStringLiteral("pPrompt1"));
    m_lbPrompt1 = m_layout.FieldLabel(m_pPrompt1, QStringLiteral("lbPrompt1"));
    m_eInput1 = m_layout.Field(m_pPrompt1, new TvqxLuEdit, QStringLiteral("eInput1"));
    m_pPrompt2 = m_layout.FieldPanel(QStringLiteral("pPrompt2"));
    m_lbPrompt2 = m_layout.FieldLabel(m_pPrompt2, QStringLiteral("lbPrompt2"));
    m_mInput = m_layout.Field(m_pPrompt2, new QPlainTextEdit, QStringLiteral("mInput"));
    // Fixes the minimum and maximum height together, which is what makes FitHeight reserve exactly
    // this much for the memo.
    m_mInput->setFixedHeight(120);
    // Tab moves on to the next field instead of writing a tab character into the text.
    m_mInput->setTabChangesFocus(true);
    FoldMemoInput(m_mInput);
    m_pPrompt3 = m_layout.FieldPanel(QStringLiteral("pPrompt3"));
    m_lbPrompt3 = m_layout.FieldLabel(m_pPrompt3, QStringLiteral("lbPrompt3"));
    m_eInput3 = m_layout.Field(m_pPrompt3, new TvqxLuEdit, QStringLiteral("eInput3"));
    m_pChecks = m_layout.FieldPanel(QStringLiteral("pChecks"));
    for (int i = 0; i < 3; ++i)
        m_cb[i] = m_layout.Field(m_pChecks, new QCheckBox, QStringLiteral("cb") + QString::number(i + 1));
    m_pData = m_layout.FieldPanel(QStringLiteral("pData"));
    m_lbData = m_layout.FieldLabel(m_pData, QStringLiteral("lbData"));
    m_deData = m_layout.Field(m_pData, new TvqxDateEdit, QStringLiteral("deData"));
    m_pKwota = m_layout.FieldPanel(QStringLiteral("pKwota"));
    m_lbKwota = m_layout.FieldLabel(m_pKwota, QStringLiteral("lbKwota"));
    m_deKwota = m_layout.Field(m_pKwota, new TvqxRxCalcEdit, QStringLiteral("deKwota"));
    m_pBottom = m_layout.ButtonPanel(QStringLiteral("pBottom"));
    m_bAnuluj = m_layout.Button(m_pBottom, QStringLiteral("bAnuluj"), bkCancel);
    m_bOK = m_layout.Button(m_pBottom, QStringLiteral("bOK"), bkOK);
    m_bOK->SetOnClick([this] { bOKClick(); });
}

// Unlike in the generic box, no marker is cut from the captions here. A '@' at the start of the
// third prompt stays visible and makes OK demand an e-mail address in that field.
void TeVqxMegaInputBox::Configure(const TMegaInputBoxRequest &request)
{
    setWindowTitle(request.Caption);
    m_lbPrompt1->setText(request.Prompt[0]);
    m_lbPrompt2->setText(request.Prompt[1]);
    m_lbPrompt3->setText(request.Prompt[2]);
    m_eInput1->setText(request.Text[0]);
    // Lines of the program's texts end with CR LF, those of the memo with LF.
    QString memo = request.Text[1];
    // Result reverses this step: "a\r\nb" is edited as "a\nb" and returned as "a\r\nb". A text
    // that came in with bare LF endings therefore goes back with CR LF.
    memo.replace(crlf, QStringLiteral("\n"));
    m_mInput->setPlainText(memo);
    m_eInput3->setText(request.Text[2]);
    for (int i = 0; i < 3; ++i) {
        m_cb[i]->setText(request.BoolCaption[i]);
        m_cb[i]->setChecked(request.Bool[i]);
    }
    m_lbData->setText(request.DateCaption);
    m_deData->SetDate(request.Date);
    m_lbKwota->setText(request.AmountCaption);
    m_deKwota->SetValue(Money::FromUnits(request.Amount));
}

void TeVqxMegaInputBox::setVisible(bool visible)
{
    if (visible && !isVisible())
        FormShow();
    TVqxForm::setVisible(visible);
}

// The memo's panel is missing here on purpose of the layout: it is shown whatever its prompt says.
// FitHeight comes last because it measures only what is not hidden.
void TeVqxMegaInputBox::FormShow()
{
    m_pPrompt1->setVisible(!m_lbPrompt1->text().isEmpty());
    m_pPrompt3->setVisible(!m_lbPrompt3->text().isEmpty());
    bool anyCheck = false;
    for (QCheckBox *box : m_cb) {
        box->setVisible(!box->text().isEmpty());
        // Asks for visibility relative to the panel, as the window itself is not shown yet and
        // isVisible would give false. The shared panel stays when at least one box has a caption,
        // so with only the second one set a single box is shown.
        anyCheck = anyCheck || box->isVisibleTo(m_pChecks);
    }
    m_pChecks->setVisible(anyCheck);
    m_pData->setVisible(!m_lbData->text().isEmpty());
    m_pKwota->setVisible(!m_lbKwota->text().isEmpty());
    m_layout.FitHeight();
}

// Tests the fields from top to bottom, and the first problem raises an error, so the user sees one
// message at a time. The modal result is set only when every check has passed.
void TeVqxMegaInputBox::bOKClick()
{
    // A field the user can reach must be filled (the memo always can).
    auto reachable = [this](const QWidget *w) { return w->isVisibleTo(this) && w->isEnabled(); };
    const QString unfilled = QStringLiteral(u"Nie wypełniłeś tego pola!") + crlf;
    if (reachable(m_eInput1) && m_eInput1->text().isEmpty())
        RaiseError(unfilled + m_lbPrompt1->text());
    if (reachable(m_mInput) && m_mInput->toPlainText().isEmpty())
        RaiseError(unfilled + m_lbPrompt2->text());
    if (reachable(m_eInput3)) {
        if (m_eInput3->text().isEmpty())
            RaiseError(unfilled + m_lbPrompt3->text());
        // The address is tested only after the field is known to be filled, so an empty field gets
        // the message about the missing entry instead.
        if (m_lbPrompt3->text().startsWith(QLatin1Char('@')) && !IsValidEmail(m_eInput3->text()))
            RaiseError(QStringLiteral(u"W tym polu musisz podać poprawny adres e-mail!") + crlf + m_lbPrompt3->text());
    }
    if (m_pData->isVisibleTo(this))
        m_deData->CheckedDate();
    if (m_pKwota->isVisibleTo(this))
        m_deKwota->CheckedValue();
    SetModalResult(mrOk);
}

TMegaInputBoxResult TeVqxMegaInputBox::Result() const
{
    TMegaInputBoxResult r;
    r.OK = true;
    QString memo = m_mInput->toPlainText();
    memo.replace(QLatin1Char('\n'), crlf);
    r.Text = {m_eInput1->text(), memo, m_eInput3->text()};
    for (int i = 0; i < 3; ++i)
        r.Bool[i] = m_cb[i]->isChecked();
    r.Date = m_deData->Date();
    r.Amount = m_deKwota->Value().Units();
    return r;
}

// The counterpart of RunInputBoxForm: anything but OK gives a default result, which MegaInputBoxEx
// answers with a user abort.
TMegaInputBoxResult RunMegaInputBoxForm(const TMegaInputBoxRequest &request)
{
    std::unique_ptr<TeVqxMegaInputBox> form(CreateForm<TeVqxMegaInputBox>(QApplication::activeWindow()));
    form->Configure(request);
    if (form->ShowModal() != mrOk)
        return TMegaInputBoxResult();
    return form->Result();
}

// Enters the two forms in DialogForms(). The routines below do not call the Run functions directly
// but go through DialogSeam(), so they do not depend on the form classes.
void RegisterInputBoxForms()
{
    DialogForms().InputBox = RunInputBoxForm;
    DialogForms().MegaInputBox = RunMegaInputBoxForm;
}

// ---- The routines ---------------------------------------------------------------------

TvqxInputBoxResult &InputBoxEx(const TInputBoxExRequest &request, TvqxInputBoxResult &result)
{
    result = TvqxInputBoxResult();
    TInputBoxRequest r;
    r.Caption = request.Caption;
    r.DateCaption = request.DateCaption;
    r.Date = request.Date;
    for (int i = 0; i < 3; ++i) {
        r.Prompt[i] = request.Prompt[i];
        r.Text[i] = request.Default[i];
        r.AmountCaption[i] = request.KwotaCaption[i];
        r.Amount[i] = request.Kwota[i].Units();
        r.BoolCaption[i] = request.BoolCaption[i];
        r.Bool[i] = request.Bool[i];
        r.IntCaption[i] = request.IntCaption[i];
        r.Int[i] = request.Int[i];
        const TInputBoxCombo &combo = request.Combo[i];
        r.ListCaption[i] = combo.Caption;
        for (qsizetype e = 0; e < combo.Entries.size(); ++e) {
            r.ListEntries[i].append(combo.Entries[e].Text);
            // Selects the first entry that holds the wanted object; later entries with the same
            // object change nothing. Without a wanted object nothing is preselected, even when
            // entries carry no object themselves.
            if (combo.Selected && r.ListIndex[i] < 0 && combo.Entries[e].Object == combo.Selected)
                r.ListIndex[i] = int(e);
        }
        r.ListText[i] = combo.Text;
    }

    InputBoxConfirmed = false;
    const TInputBoxResult answer = DialogSeam().InputBox(r);
    InputBoxConfirmed = answer.OK;
    if (!answer.OK)
        return result;

    result.OK = true;
    result.Text1 = answer.Text[0];
    result.Text2 = answer.Text[1];
    result.Text3 = answer.Text[2];
    result.Kwota1 = Money::FromUnits(answer.Amount[0]);
    result.Kwota2 = Money::FromUnits(answer.Amount[1]);
    result.Kwota3 = Money::FromUnits(answer.Amount[2]);
    result.Data = answer.Date;
    result.Bool1 = answer.Bool[0];
    result.Bool2 = answer.Bool[1];
    result.Bool3 = answer.Bool[2];
    tVqxObject **items[3] = {&result.Item1, &result.Item2, &result.Item3};
    int *indexes[3] = {&result.ItemIndex1, &result.ItemIndex2, &result.ItemIndex3};
    for (int i = 0; i < 3; ++i) {
        const TStringsWithObjects &entries = request.Combo[i].Entries;
        // The position is checked against the caller's own list before it is used, since the
        // answer may come from any function behind the seam. With 3 entries an answer of 5 becomes
        // -1, and the item becomes nullptr.
        const int index = answer.ItemIndex[i] >= 0 && answer.ItemIndex[i] < entries.size() ? answer.ItemIndex[i] : -1;
        *indexes[i] = index;
        *items[i] = index >= 0 ? entries[index].Object : nullptr;
    }
    // The first combo has no text here: it is never editable, so its position and object already
    // tell the choice.
    result.CBText2 = answer.ListText[1];
    result.CBText3 = answer.ListText[2];
    result.Int1 = answer.Int[0];
    result.Int2 = answer.Int[1];
    result.Int3 = answer.Int[2];
    return result;
}

// Passes an empty list caption, which keeps the combo hidden, and no entries.
TvqxInputBoxResult &InputBoxMulti(const QString &caption, const QString &prompt1, const QString &default1,
                                  const QString &prompt2, const QString &default2, const QString &prompt3,
                                  const QString &default3, const QString &dateCaption, TDateTime date,
                                  const QString &kwotaCaption, Money kwota, const QString &boolCaption1, bool bool1,
                                  const QString &boolCaption2, bool bool2, const QString &boolCaption3, bool bool3,
                                  TvqxInputBoxResult &result)
{
    return InputBoxWithList(caption, prompt1, default1, prompt2, default2, prompt3, default3, dateCaption, date,
                            kwotaCaption, kwota, boolCaption1, bool1, boolCaption2, bool2, boolCaption3, bool3,
                            QString(), {}, nullptr, result);
}

// Fills only the first amount and the first combo; the other fields keep empty captions and stay
// hidden. The caption markers work here as well, so a prompt starting with '#' asks for a
// password.
TvqxInputBoxResult &InputBoxWithList(const QString &caption, const QString &prompt1, const QString &default1,
                                     const QString &prompt2, const QString &default2, const QString &prompt3,
                                     const QString &default3, const QString &dateCaption, TDateTime date,
                                     const QString &kwotaCaption, Money kwota, const QString &boolCaption1,
                                     bool bool1, const QString &boolCaption2, bool bool2,
                                     const QString &boolCaption3, bool bool3, const QString &listCaption,
                                     const TStringsWithObjects &entries, tVqxObject *selected,
                                     TvqxInputBoxResult &result)
{
    TInputBoxExRequest r;
    r.Caption = caption;
    r.Prompt = {prompt1, prompt2, prompt3};
    r.Default = {default1, default2, default3};
    r.DateCaption = dateCaption;
    r.Date = date;
    r.KwotaCaption[0] = kwotaCaption;
    r.Kwota[0] = kwota;
    r.BoolCaption = {boolCaption1, boolCaption2, boolCaption3};
    r.Bool = {bool1, bool2, bool3};
    r.Combo[0].Caption = listCaption;
    r.Combo[0].Entries = entries;
    r.Combo[0].Selected = selected;
    return InputBoxEx(r, result);
}

TvqxInputBoxResult &InputBoxTwoTexts(const QString &caption, const QString &prompt1, const QString &default1,
                                     const QString &prompt2, const QString &default2, TvqxInputBoxResult &result)
{
    TInputBoxExRequest r;
    r.Caption = caption;
    r.Prompt = {prompt1, prompt2, QString()};
    r.Default = {default1, default2, QString()};
    return InputBoxEx(r, result);
}

// A cancel leaves the default text in value, which looks the same as confirming it unchanged.
// InputBoxConfirmed tells the two apart.
void InputBoxText(const QString &caption, const QString &prompt, const QString &defaultText, QString &value)
{
    value = defaultText;
    TInputBoxExRequest r;
    r.Caption = caption;
    r.Prompt[0] = prompt;
    r.Default[0] = defaultText;
    TvqxInputBoxResult result;
    if (InputBoxEx(r, result).OK)
        value = result.Text1;
}

// Returns normally only after OK, so callers need not test the result. On a cancel the result has
// already been reset, with OK taken from the answer, before the abort is raised.
TvqxMegaInputBoxResult &MegaInputBoxEx(const QString &caption, const QString &prompt1, const QString &prompt2,
                                       const QString &prompt3, const QString &default1, const QString &default2,
                                       const QString &default3, const QString &boolCaption1,
                                       const QString &boolCaption2, const QString &boolCaption3, bool bool1,
                                       bool bool2, bool bool3, const QString &dateCaption, TDateTime date,
                                       const QString &kwotaCaption, Money kwota, TvqxMegaInputBoxResult &result)
{
    result = TvqxMegaInputBoxResult();
    TMegaInputBoxRequest r;
    r.Caption = caption;
    r.Prompt = {prompt1, prompt2, prompt3};
    r.Text = {default1, default2, default3};
    r.BoolCaption = {boolCaption1, boolCaption2, boolCaption3};
    r.Bool = {bool1, bool2, bool3};
    r.DateCaption = dateCaption;
    r.Date = date;
    r.AmountCaption = kwotaCaption;
    r.Amount = kwota.Units();
    const TMegaInputBoxResult answer = DialogSeam().MegaInputBox(r);
    result.OK = answer.OK;
    if (!answer.OK)
        RaiseUserAbort();
    result.Text1 = answer.Text[0];
    result.Text2 = answer.Text[1];
    result.Text3 = answer.Text[2];
    result.Bool1 = answer.Bool[0];
    result.Bool2 = answer.Bool[1];
    result.Bool3 = answer.Bool[2];
    result.Data = answer.Date;
    result.Kwota = Money::FromUnits(answer.Amount);
    return result;
}

// The short form with three texts only: the empty captions hide the check boxes, the date and the
// amount, so the values passed for them do not show.
TvqxMegaInputBoxResult &MegaInputBox(const QString &caption, const QString &prompt1, const QString &prompt2,
                                     const QString &prompt3, const QString &default1, const QString &default2,
                                     const QString &default3, TvqxMegaInputBoxResult &result)
{
    return MegaInputBoxEx(caption, prompt1, prompt2, prompt3, default1, default2, default3, QString(), QString(),
                          QString(), false, false, false, QString(), 0, QString(), Money(), result);
}

#include "InputBoxes.moc"
