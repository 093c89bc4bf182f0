/*
 * Routes each blocking question to the seam in force and holds the two seams of the program: the
 * headless one, which answers as if cancelled, and the real one, which shows windows. DialogSeam
 * looks up the installed pointer at each call and falls back to the headless seam when it is null.
 * The real seam gets its generic dialogs from the table of DialogForms, so a unit must register
 * its routine there before the dialog is asked for. Messages are the exception: they have
 * fallbacks of their own, down to a bare box or standard error.
 */
#include "ui/DialogSeam.h"

#include "ui/ProgressStrip.h"

#include "core/Exceptions.h"
#include "core/ProgramInfo.h"
#include "core/TextMarkup.h"
#include "ui/VqxApplication.h"
#include "ui/VqxForm.h"

#include <QApplication>
#include <QFileDialog>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>

// The threshold is warning, so the information lines written below stay silent until a logging
// rule enables them for this category.
Q_LOGGING_CATEGORY(lcSeamHeadless, "morwek.headless", QtWarningMsg)

namespace {

// Every dialog cancelled, nothing shown: the seam before one is installed.
class THeadlessDialogSeam : public TDialogSeam {
public:
    bool MessageDialog(const QString &text) override
    {
        qCInfo(lcSeamHeadless) << "message:" << text;
        return false;
    }
    TInputBoxResult InputBox(const TInputBoxRequest &request) override
    {
        qCInfo(lcSeamHeadless) << "input box:" << request.Caption;
        return {};
    }
    TMegaInputBoxResult MegaInputBox(const TMegaInputBoxRequest &request) override
    {
        qCInfo(lcSeamHeadless) << "input box:" << request.Caption;
        // A default result has OK false and empty fields, which is what Cancel gives.
        return {};
    }
    int PickFromList(const QStringList &, const QString &caption, const QString &, int) override
    {
        qCInfo(lcSeamHeadless) << "pick:" << caption;
        return -1;
    }
    TCheckBoxResult CheckBoxDialog(const TCheckBoxRequest &request) override
    {
        qCInfo(lcSeamHeadless) << "check boxes:" << request.Caption;
        return {};
    }
    TMultiSelectResult MultiSelectDialog(const TMultiSelectRequest &request) override
    {
        qCInfo(lcSeamHeadless) << "multiple choice:" << request.Caption;
        return {};
    }
    bool ShowMessageList(const QString &caption, const QString &, const QString &) override
    {
        qCInfo(lcSeamHeadless) << "message list:" << caption;
        return false;
    }
    // The lines are left as they came, so a caller that ignores the result still holds its own
    // entries.
    bool EditTextList(QStringList &, const QString &header) override
    {
        qCInfo(lcSeamHeadless) << "text list:" << header;
        return false;
    }
    bool ShowTextList(QStringList &, const QString &caption, const QString &) override
    {
        qCInfo(lcSeamHeadless) << "text list:" << caption;
        return false;
    }
    bool AskPeriod(double &, double &) override
    {
        qCInfo(lcSeamHeadless) << "period";
        return false;
    }
    // The checking function is not called: the answer is a refusal, whatever the password would
    // be.
    bool AskPassword(const QString &description, const std::function<bool(const QString &)> &) override
    {
        qCInfo(lcSeamHeadless) << "password:" << description;
        return false;
    }
    QString AskOpenFileName(const QString &title, const QString &, const QString &) override
    {
        qCInfo(lcSeamHeadless) << "open file:" << title;
        return {};
    }
    QString AskSaveFileName(const QString &title, const QString &, const QString &) override
    {
        qCInfo(lcSeamHeadless) << "save file:" << title;
        return {};
    }
    QString AskFolder(const QString &, const QString &caption) override
    {
        qCInfo(lcSeamHeadless) << "folder:" << caption;
        return {};
    }
    int RunModal(TVqxForm &form) override
    {
        qCInfo(lcSeamHeadless) << "modal form:" << form.objectName();
        // The form is not run at all, so code that relies on its being shown does not happen here.
        return mrCancel;
    }
    // Ending the program asks the user nothing, so it is really done even here. A temporary real
    // seam is enough, as that class has no fields.
    void Terminate() override { TRealDialogSeam().Terminate(); }
    void Halt() override { TRealDialogSeam().Halt(); }
};

THeadlessDialogSeam &headless()
{
    // A local static is built at first use, so the seam can be asked for while other units are
    // still initialising their globals.
    static THeadlessDialogSeam seam;
    return seam;
}

// Returns a reference to the pointer itself, so that InstallDialogSeam can assign through it. The
// pointer does not own the seam: whoever installs one must keep it alive until another is put in
// its place.
TDialogSeam *&current()
{
    static TDialogSeam *seam = nullptr;
    return seam;
}

// The dialog's routine, or a clear error when its unit has not registered it.
template <class F> const F &formRoutine(const F &routine, const char16_t *name)
{
    // Calling an empty std::function would raise std::bad_function_call, which does not say what
    // is absent; this error names the dialog.
    if (!routine)
        throw Exception(QStringLiteral(u"Okno „%1” nie jest dostępne w tej wersji programu.")
                            .arg(QString::fromUtf16(name)));
    return routine;
}

// Markup as the plain text of a message box, with its own line ends.
QString plainText(const QString &markup)
{
    QString text = HtmlToText(markup);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}


// The box of the program's closing down and of a failed message form: plain
// text, no icon, no marker interpreted.
bool bareMessageBox(const QString &caption, const QString &text, bool withCancel)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (withCancel)
        box.addButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

} // namespace

TDialogSeam &DialogSeam()
{
    TDialogSeam *seam = current();
    return seam ? *seam : headless();
}

TDialogSeam *InstallDialogSeam(TDialogSeam *seam)
{
    // The old pointer is read before it is overwritten. A caller that installs a seam for a while
    // passes the returned value back afterwards, and a null one restores the headless seam.
    TDialogSeam *previous = current();
    current() = seam;
    return previous;
}

TDialogForms &DialogForms()
{
    // One table for the whole program, built at first use, so units may fill it in any order at
    // start-up.
    static TDialogForms forms;
    return forms;
}

// ---- The real seam ------------------------------------------------------------------

bool TRealDialogSeam::MessageDialog(const QString &text)
{
    // The ways to show a message are tried in order: standard error when there are no widgets, the
    // bare box while the program closes down, the registered form, then PlainMessageBox. The text
    // is split first because all but standard error need the headline and the body apart.
    QString headline;
    QString body;
    SplitMessageText(text, headline, body);
    if (!HaveWidgets()) {
        // The raw text goes out with its markers. Nobody can answer, so the question counts as not
        // confirmed.
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        return false;
    }
    try {
        // While the program closes down no form is built and no marker read.
        if (QCoreApplication::closingDown())
            return bareMessageBox(ProgramName(), plainText(headline) + QLatin1Char('\n') + plainText(body), true);
        if (const auto &form = DialogForms().MessageForm)
            return form(ProgramName(), headline, body) == mrOk;
        return PlainMessageBox(ProgramName(), LayoutMessage(ProgramName(), headline, body));
    } catch (...) {
        // The last resort after a failed form. It has only an OK button and its answer is dropped:
        // the result is false, so a question that could not be shown properly is not taken as
        // confirmed. A failure of this box too is swallowed, so it does not reach the caller that
        // only wanted to report something.
        try {
            bareMessageBox(QStringLiteral("Komunikat"), plainText(headline) + QLatin1Char('\n') + plainText(body),
                           false);
        } catch (...) {
        }
        return false;
    }
}

TInputBoxResult TRealDialogSeam::InputBox(const TInputBoxRequest &request)
{
    return formRoutine(DialogForms().InputBox, u"pole wprowadzania")(request);
}

TMegaInputBoxResult TRealDialogSeam::MegaInputBox(const TMegaInputBoxRequest &request)
{
    return formRoutine(DialogForms().MegaInputBox, u"pole wprowadzania")(request);
}

int TRealDialogSeam::PickFromList(const QStringList &entries, const QString &caption, const QString &title,
                                  int startIndex)
{
    return formRoutine(DialogForms().Pick, u"wybór z listy")(entries, caption, title, startIndex);
}

TCheckBoxResult TRealDialogSeam::CheckBoxDialog(const TCheckBoxRequest &request)
{
    return formRoutine(DialogForms().CheckBox, u"pola wyboru")(request);
}

TMultiSelectResult TRealDialogSeam::MultiSelectDialog(const TMultiSelectRequest &request)
{
    return formRoutine(DialogForms().MultiSelect, u"wybór wielu pozycji")(request);
}

bool TRealDialogSeam::ShowMessageList(const QString &caption, const QString &title, const QString &lines)
{
    return formRoutine(DialogForms().MessageList, u"lista komunikatów")(caption, title, lines);
}

bool TRealDialogSeam::EditTextList(QStringList &lines, const QString &header)
{
    return formRoutine(DialogForms().EditTextList, u"edycja listy tekstów")(lines, header);
}

bool TRealDialogSeam::ShowTextList(QStringList &lines, const QString &caption, const QString &header)
{
    return formRoutine(DialogForms().ShowTextList, u"lista tekstów")(lines, caption, header);
}

bool TRealDialogSeam::AskPeriod(double &start, double &end)
{
    return formRoutine(DialogForms().Period, u"wybór okresu")(start, end);
}

bool TRealDialogSeam::AskPassword(const QString &description, const std::function<bool(const QString &)> &isCorrect)
{
    return formRoutine(DialogForms().Password, u"hasło")(description, isCorrect);
}

QString TRealDialogSeam::AskOpenFileName(const QString &title, const QString &fileName, const QString &filter)
{
    // Without widgets no file dialog can be built; the empty path reads as a cancel.
    if (!HaveWidgets())
        return {};
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, fileName, QtFileFilter(filter));
}

QString TRealDialogSeam::AskSaveFileName(const QString &title, const QString &fileName, const QString &filter)
{
    if (!HaveWidgets())
        return {};
    // Qt's save dialog asks by default before an existing file is chosen.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, fileName, QtFileFilter(filter));
}

QString TRealDialogSeam::AskFolder(const QString &folder, const QString &caption)
{
    if (!HaveWidgets())
        return {};
    // Qt takes the caption first and the folder second, the reverse of this method's own
    // parameters.
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, folder);
}

int TRealDialogSeam::RunModal(TVqxForm &form)
{
    // The progress strip stays on top of every window: it must not lie over
    // a question (a password, a message). The next progress shows it again.
    if (TeDm_Splash *strip = SplashStrip(); strip && strip != &form && strip->isVisible())
        strip->hide();
    return form.ExecModal();
}

void TRealDialogSeam::Terminate()
{
    // The program's own application object gets the request when there is one; a plain Qt
    // application is told to quit, and with neither nothing happens.
    if (TVqxApplication *app = TVqxApplication::Instance())
        app->RequestQuit();
    else if (QCoreApplication::instance())
        QCoreApplication::quit();
}

void TRealDialogSeam::Halt()
{
    std::fflush(nullptr);
    // exit runs the destructors of static objects but not those of locals in the calling
    // functions, so clean-up that rests on stack objects is skipped. The status 1 tells the caller
    // of the process that it did not end normally.
    std::exit(1);
}

// ---- Helpers ------------------------------------------------------------------------

bool PlainMessageBox(const QString &caption, const TMessageLayout &layout)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption);
    switch (layout.Glyph) {
    case TMessageGlyph::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case TMessageGlyph::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case TMessageGlyph::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case TMessageGlyph::Default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    // Plain text: markup built from data can never turn into a live link here.
    box.setTextFormat(Qt::PlainText);
    QString text = plainText(layout.Headline);
    // An empty body adds no blank line under the headline.
    if (!layout.Body.isEmpty())
        text += QStringLiteral("\n\n") + plainText(layout.Body);
    box.setText(text);

    // Buttons added by text and role are not standard buttons, so the value of exec does not
    // identify them; the pointer is kept for the comparison at the end.
    QPushButton *ok = box.addButton(layout.YesNoButtons ? QStringLiteral("&Tak") : QStringLiteral("OK"),
                                    QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("bOK"));
    QPushButton *cancel = nullptr;
    if (layout.ShowCancel) {
        cancel = box.addButton(layout.YesNoButtons ? QStringLiteral("&Nie") : QStringLiteral("Anuluj"),
                               QMessageBox::RejectRole);
        cancel->setObjectName(QStringLiteral("bAnuluj"));
    }
    // DefaultNo counts only when there is a Cancel button; with OK alone, Enter presses OK.
    box.setDefaultButton(layout.DefaultNo && cancel ? cancel : ok);
    box.setEscapeButton(cancel ? cancel : ok);
    box.exec();
    // With a single button Esc stands for OK, so closing such a box also gives true.
    return box.clickedButton() == ok;
}

QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in pairs, description then patterns. "Teksty|*.txt;*.csv|Inne|*.*" splits
    // into four parts and gives "Teksty (*.txt *.csv);;Inne (*.*)". A last part without a partner
    // is dropped, so a trailing '|' does no harm, and an empty filter gives one part, no round of
    // the loop and an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters.append(parts.at(i).trimmed() + QStringLiteral(" (") + patterns.trimmed() + QLatin1Char(')'));
    }
    return filters.join(QStringLiteral(";;"));
}
