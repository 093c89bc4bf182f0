// The template chooser: user copies replace their templates in the list, the
// preview with and without sample data, editing a delivered template and a
// user's copy.
#include "support/PrintTestSupport.h"

#include "core/Cp1250.h"
#include "platform/ProgramFolder.h"
#include "app/PrintTemplates.h"
#include "printing/WzorceWydrukow.h"
#include "app/CommandRegistry.h"
#include "app/ModuleHost.h"
#include "ui/DialogSeam.h"
#include "ui/HtmlListBox.h"
#include "ui/VqxPanel.h"

#include <QLabel>

#include <QCheckBox>
#include <QPlainTextEdit>

namespace {

// Each test writes template files into the program folder, opens the chooser on one of them
// through OpenOn and compares the list, the preview or the bytes on disk afterwards. Write and
// Read both go through Cp1250, so the Polish letters in the expectations cover the encoding as
// well. Dialogs are answered by the seam, whose expectation has to be queued before the call that
// opens the dialog.
class WzorceWydrukow : public TPrintTest {
protected:
    // Runs after every test, so that no module host or shell command state is carried from one
    // test into the next.
    ~WzorceWydrukow() override
    {
        ResetModuleHost();
        ResetShellCommands();
    }

    // ASSERT_TRUE needs a void function and leaves only this one: after a failed open the test
    // itself goes on, with the failure recorded.
    static void Write(const QString &name, const QString &text)
    {
        QFile f(ProgramFolder() + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodeCp1250(text));
    }
    // A file that can't be opened reads as "<brak>", which keeps a missing file apart from an
    // empty one in the comparisons.
    static QString Read(const QString &name)
    {
        QFile f(ProgramFolder() + name);
        return f.open(QIODevice::ReadOnly) ? DecodeCp1250(f.readAll()) : QStringLiteral("<brak>");
    }
    // The form with the list filled and the entry of that file chosen.
    std::unique_ptr<TeWzorceWydrukow> OpenOn(const QString &name)
    {
        std::unique_ptr<TeWzorceWydrukow> form(CreateForm<TeWzorceWydrukow>());
        form->FillList();
        const QStringList items = form->lbWzorce->Items();
        // The slash before the name makes the whole file name count: looking for wzorzec_x.vqx
        // does not hit moj_wzorzec_x.vqx. If nothing matches, the index stays as FillList left it.
        for (int i = 0; i < items.size(); ++i)
            if (items[i].contains(u'/' + name + QStringLiteral("</Z>")))
                form->lbWzorce->SetItemIndex(i);
        // The click handler is called by hand after the index is set from code; the tests read the
        // path label and the preview straight after this.
        form->lbWzorceClick();
        return form;
    }

    TScriptedDialogSeam seam;
};

TEST_F(WzorceWydrukow, AUserCopyTakesItsTemplatesPlaceInTheList)
{
    ASSERT_TRUE(ShellCommands().PrintTemplates.IsRegistered());
    Write(QStringLiteral("wzorzec_x.vqx"), QStringLiteral("X"));
    Write(QStringLiteral("moj_wzorzec_x.vqx"), QStringLiteral("mój X"));
    Write(QStringLiteral("wzorzec_y.vqx"), QStringLiteral("Y"));
    Write(QStringLiteral("inny.vqx"), QStringLiteral("nie wzorzec"));
    Write(QStringLiteral("wzorzec_z.txt"), QStringLiteral("nie .vqx"));
    QStringList names;
    // Templates that belong to the program are left out by name, so the comparison covers just the
    // files written above.
    for (const QString &path : ListedTemplates(ProgramFolder()))
        if (!ProgramTemplateNames().contains(QFileInfo(path).fileName()))
            names << QFileInfo(path).fileName();
    // Of the five files two remain: wzorzec_x gives way to its copy, inny.vqx lacks the wzorzec_
    // name and wzorzec_z has another extension.
    EXPECT_EQ(names, (QStringList{QStringLiteral("moj_wzorzec_x.vqx"), QStringLiteral("wzorzec_y.vqx")}));

    // The shell's command opens the chooser with the list filled.
    seam.ExpectForm(QStringLiteral("TeWzorceWydrukow"), [](TVqxForm &form) {
        auto &f = static_cast<TeWzorceWydrukow &>(form);
        EXPECT_TRUE(f.lbWzorce->Items().join(QString()).contains(QStringLiteral("moj_wzorzec_x.vqx</Z>")));
        // Without the leading slash this would also match the tail of moj_wzorzec_x.vqx.
        EXPECT_FALSE(f.lbWzorce->Items().join(QString()).contains(QStringLiteral("/wzorzec_x.vqx</Z>")));
        f.close();
    });
    ShowModuleForm(ShellCommands().PrintTemplates.Required());
    EXPECT_TRUE(seam.AllAnswered());

    auto form = OpenOn(QStringLiteral("moj_wzorzec_x.vqx"));
    const QString item = form->lbWzorce->Items().at(form->lbWzorce->ItemIndex());
    // The bold title is the file name less "wzorzec_" and the extension: moj_wzorzec_x.vqx becomes
    // moj_x.
    EXPECT_TRUE(item.startsWith(QStringLiteral("<b>moj_x</b><br>"))) << item.toStdString();
    EXPECT_EQ(form->SelectedPath(), ProgramFolder() + QStringLiteral("moj_wzorzec_x.vqx"));
    EXPECT_TRUE(form->lbPlik->text().contains(QStringLiteral("moj_wzorzec_x.vqx")));
}

TEST_F(WzorceWydrukow, ThePreviewKeepsFieldsWithoutSampleData)
{
    Write(QStringLiteral("wzorzec_p.vqx"),
          QStringLiteral(u"Dla [NAZWA]\r\n[IF:NAZWA]Szanowny Kliencie\r\nKoniec\r\n"));
    // Sample data lies beside the template, under its full name plus ".pola.txt", as NAME=value
    // lines.
    Write(QStringLiteral("wzorzec_p.vqx.pola.txt"), QStringLiteral(u"NAZWA=Łąka sp. z o.o.\r\n"));
    auto form = OpenOn(QStringLiteral("wzorzec_p.vqx"));
    // isVisibleTo gives the panel's state relative to the form, so the form itself need not be on
    // screen.
    EXPECT_TRUE(form->pPrawy->isVisibleTo(form.get()));
    const QString bare = form->mTresc->toPlainText();
    EXPECT_TRUE(bare.contains(QStringLiteral("Dla [NAZWA]"))) << bare.toStdString();
    // With no value for NAZWA the [IF:NAZWA] line goes as a whole, while the line after it stays.
    EXPECT_FALSE(bare.contains(QStringLiteral("Szanowny"))) << bare.toStdString();
    EXPECT_TRUE(bare.contains(QStringLiteral("Koniec")));
    // Ticking the box has to redraw the preview by itself; the text is fetched again because the
    // earlier string is a copy.
    form->cbPokazOstatnieDane->setChecked(true);
    const QString filled = form->mTresc->toPlainText();
    EXPECT_TRUE(filled.contains(QStringLiteral(u"Łąka sp. z o.o."))) << filled.toStdString();
    EXPECT_TRUE(filled.contains(QStringLiteral("Szanowny Kliencie"))) << filled.toStdString();
}

TEST_F(WzorceWydrukow, EditingKeepsABackupAndWritesTheUsersCopy)
{
    Write(QStringLiteral("wzorzec_e.vqx"), QStringLiteral(u"Stary tekst\r\n"));
    auto form = OpenOn(QStringLiteral("wzorzec_e.vqx"));
    seam.ExpectMegaInputBox([](const TMegaInputBoxRequest &request, TMegaInputBoxResult &result) {
        EXPECT_EQ(request.Caption, QStringLiteral("Edytuj wzorzec"));
        EXPECT_EQ(request.Prompt[1], QStringLiteral(u"Treść wzorca"));
        EXPECT_TRUE(request.Text[1].contains(QStringLiteral("Stary tekst")));
        result.OK = true;
        // Typed without a line end, yet the files checked below end in \r\n: saving closes the
        // last line.
        result.Text[1] = QStringLiteral(u"Nowy tekst ęą");
    });
    form->bEdytujClick();
    // One edit of a delivered template touches three files: the old text goes to "kopia ...", the
    // new text to both the moj_ copy and the template.
    EXPECT_EQ(Read(QStringLiteral("kopia wzorzec_e.vqx")), QStringLiteral(u"Stary tekst\r\n"));
    EXPECT_EQ(Read(QStringLiteral("moj_wzorzec_e.vqx")), QStringLiteral(u"Nowy tekst ęą\r\n"));
    EXPECT_EQ(Read(QStringLiteral("wzorzec_e.vqx")), QStringLiteral(u"Nowy tekst ęą\r\n"));
    // The list now offers the copy.
    EXPECT_EQ(form->SelectedPath(), ProgramFolder() + QStringLiteral("moj_wzorzec_e.vqx"));

    // Editing the copy writes to it alone; the first backup stays.
    seam.ExpectMegaInputBox([](const TMegaInputBoxRequest &, TMegaInputBoxResult &result) {
        result.OK = true;
        result.Text[1] = QStringLiteral(u"Trzeci tekst");
    });
    form->bEdytujClick();
    EXPECT_TRUE(seam.AllAnswered());
    EXPECT_EQ(Read(QStringLiteral("moj_wzorzec_e.vqx")), QStringLiteral(u"Trzeci tekst\r\n"));
    // The backup is named after the file being edited, so this one holds the second text and
    // leaves the template's own backup alone.
    EXPECT_EQ(Read(QStringLiteral("kopia moj_wzorzec_e.vqx")), QStringLiteral(u"Nowy tekst ęą\r\n"));
    EXPECT_EQ(Read(QStringLiteral("wzorzec_e.vqx")), QStringLiteral(u"Nowy tekst ęą\r\n"));
    EXPECT_EQ(Read(QStringLiteral("kopia wzorzec_e.vqx")), QStringLiteral(u"Stary tekst\r\n"));
    // A name that already begins with moj_ doesn't get the prefix again.
    EXPECT_FALSE(QFile::exists(ProgramFolder() + QStringLiteral("moj_moj_wzorzec_e.vqx")));
    EXPECT_TRUE(form->mTresc->toPlainText().contains(QStringLiteral("Trzeci tekst")));
}

} // namespace
