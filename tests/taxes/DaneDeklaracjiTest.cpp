/*
 * Checks a tax declaration's data as an ordered list of keys and values: which keys exist, how
 * amounts, dates and line breaks become text, and which bytes a save leaves on disk. The last test
 * covers the user's own tax data, which are either completed in the editor or stop the operation.
 * Dialogs are answered by scripted hooks, so a message has to be announced before the call that
 * shows it.
 */
#include "core/Exceptions.h"
#include "data/PartyItem.h"
#include "data/Services.h"
#include "contacts/ContactsParts.h"
#include "data/TaxData.h"
#include "platform/ProgramFolder.h"
#include "support/ErrorText.h"
#include "support/ScriptedUiHooks.h"
#include "support/TempFolder.h"
#include "taxes/DaneDeklaracji.h"

#include <gtest/gtest.h>

namespace {

class DaneDeklaracjiTest : public ::testing::Test {
protected:
    // The last test registers a lambda that refers to its own locals, so the services are reset
    // before another test could call it. The destructor's body runs before the members are
    // destroyed, so the hooks and the folder still exist here.
    ~DaneDeklaracjiTest() override { ResetServices(); }

    TTempProgramFolder m_home;
    TScriptedUiHooks m_ui;
};

} // namespace

TEST_F(DaneDeklaracjiTest, EveryKeyOfTheFormInItsOrderWithAmountsDatesAndBlanksAsGiven)
{
    const QStringList keys = NumberedDeclarationKeys(9, {7, 8});
    EXPECT_EQ(keys.join(u','), QStringLiteral("1,2,3,4,5,6,7,7A,8,8A,9"));

    TDaneDeklaracji data(keys);
    data.Set(QStringLiteral("1"), QStringLiteral("526-025-02-74"));
    data.SetAmount(QStringLiteral("2"), StrToMoney(u"1234,5"));
    data.SetAmount(QStringLiteral("3"), Money());
    data.SetDate(QStringLiteral("4"), EncodeDate(2007, 7, 2));
    data.Set(QStringLiteral("7"), QStringLiteral("X"));
    // A blank that was set stays: 8 reads back as one space, while 8A, never set, is empty.
    data.Set(QStringLiteral("8"), QStringLiteral(" "));
    // a value's line breaks would add lines, read back as keys of their own
    data.Set(QStringLiteral("9"), QStringLiteral("Kowalski\r\n20=99\nJan\rx"));
    // In key 9 each break, CR LF counted as one, has become a single space, so "20=99" stays
    // inside the value.
    EXPECT_EQ(data.Lines(), (QStringList{QStringLiteral("[Dane]"), QStringLiteral("1=526-025-02-74"),
                                         QStringLiteral(u"2=1.234,50 zł"), QStringLiteral("3=-"),
                                         QStringLiteral("4=2-07-2007"), QStringLiteral("5="), QStringLiteral("6="),
                                         QStringLiteral("7=X"), QStringLiteral("7A="), QStringLiteral("8= "),
                                         QStringLiteral("8A="), QStringLiteral("9=Kowalski 20=99 Jan x")}));
    EXPECT_EQ(data.Value(QStringLiteral("9")), QStringLiteral("Kowalski 20=99 Jan x"));

    // Windows-1250 with CR LF; a second save replaces the file
    const QString file = ProgramFolder() + QStringLiteral("dane_x.vqx");
    data.Set(QStringLiteral("6"), QStringLiteral(u"Urząd Skarbowy Łódź"));
    data.Save(file);
    data.Set(QStringLiteral("6"), QStringLiteral(u"Urząd Skarbowy Żary"));
    data.Save(file);
    const QByteArray bytes = TTempProgramFolder::ReadFile(file);
    EXPECT_TRUE(bytes.startsWith("[Dane]\r\n1=526-025-02-74\r\n2=1.234,50 z\xb3\r\n"));
    // The literals are split because a hex escape takes in every hex digit after it: the d and the
    // a would become part of the character code.
    EXPECT_TRUE(bytes.contains("\r\n6=Urz\xb9" "d Skarbowy \xaf" "ary\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n9=Kowalski 20=99 Jan x\r\n"));
    // The heading and 11 keys make 12 lines; a save that appended would leave 24.
    EXPECT_EQ(bytes.count('\n'), 12);
    EXPECT_EQ(bytes.count('\r'), 12);
}

TEST_F(DaneDeklaracjiTest, AKeyThatIsNotTheFormsIsAnInternalError)
{
    TDaneDeklaracji data(NumberedDeclarationKeys(3, {}));
    m_ui.ExpectMessage(true, QStringLiteral("Nie ma pola deklaracji: 3A"));
    EXPECT_THROW(data.Set(QStringLiteral("3A"), QStringLiteral("X")), EVqxIntBreak);
    // The heading and three keys: the refused Set added nothing.
    EXPECT_EQ(data.Lines().size(), 4);
}

TEST_F(DaneDeklaracjiTest, IncompleteTaxDataAreCompletedInTheEditorOrTheOperationStops)
{
    const QString stop = QStringLiteral(u"Przerwano!\r\nDo wygenerowania deklaracji potrzebne są pełne dane skarbowe "
                                        u"użytkownika.");
    const QString question = QStringLiteral(u"Nie ma pełnych danych skarbowych użytkownika! Czy poprawić teraz?");
    tVqxItem user;
    int edits = 0;
    bool editorOk = false;
    ContactsServices().EditPartyTaxData.Register([&](tVqxItem *item) {
        EXPECT_EQ(item, &user);
        ++edits;
        return editorOk;
    });

    struct {
        bool answer;
        bool editorOk;
        bool stops;
        // No stops at once without the editor; Yes stops only if the editor is cancelled. In the
        // last case the editor reports success though it filled nothing in, and one edit is
        // enough: its result decides.
        int edits;
    } const cases[] = {{false, false, true, 0}, {true, false, true, 1}, {true, true, false, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.answer << c.editorOk);
        edits = 0;
        editorOk = c.editorOk;
        m_ui.ExpectMessage(c.answer, question);
        EXPECT_EQ(ErrorTextOf([&] { RequireCompleteTaxData(&user); }), c.stops ? stop : QString());
        EXPECT_EQ(edits, c.edits);
        EXPECT_TRUE(m_ui.AllAnswered());
    }

    // complete data: nothing is asked
    TSkarboweDane &tax = user.Skarbowe.Get();
    tax.Osoba = 0;
    for (QString *field : {&tax.Kraj, &tax.Wojewodztwo, &tax.Powiat, &tax.Gmina, &tax.Ulica, &tax.Miejscowosc,
                           &tax.KodPocztowy, &tax.Poczta, &tax.NIP, &tax.UrzadSkarbowy, &tax.MiescowoscUrzedu,
                           &tax.Nazwapelna, &tax.REGON})
        *field = QStringLiteral("x");
    // Makes sure the fields above are enough, since the call below has no scripted answer for a
    // question.
    ASSERT_FALSE(SkarboweDaneIncomplete(tax));
    edits = 0;
    RequireCompleteTaxData(&user);
    EXPECT_EQ(edits, 0);
}
