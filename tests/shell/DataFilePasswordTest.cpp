// The password of a data file: set, asked when the file is read, changed and
// removed only after the current one.
#include "ShellTestSupport.h"

#include "core/Exceptions.h"
#include "data/PartyItem.h"
#include "shell/DataFilePassword.h"
#include "shell/HasloProgramu.h"

#include <QLineEdit>

namespace {

class DataFilePassword : public TShellTest {
protected:
    DataFilePassword()
    {
        seam.ExpectMessage(true, QStringLiteral(u"Utworzyłem nową tożsamość"));
        started = StartProgramUnits();
    }

    // The set form: the new password twice, OK, and the confirmation.
    void ExpectNew(const QString &password, const QString &question)
    {
        seam.ExpectForm(QStringLiteral("TeHaslo"), [this, password, question](TVqxForm &f) {
            auto &form = static_cast<TeHaslo &>(f);
            EXPECT_TRUE(form.IsSetMode());
            form.eHaslo->setText(password);
            form.eNoweHaslo->setText(password);
            seam.ExpectMessage(true, question);
            PressButton(f, QStringLiteral("bOK"));
        });
    }

    bool started = false;
};

} // namespace

TEST_F(DataFilePassword, IsSetAskedOnLoadingAndRemovedAfterTheCurrentOne)
{
    ASSERT_TRUE(started);
    tVqxList *list = ContractorsList();
    list->Add(new tVqxItem());
    const QString name = QStringLiteral(u"Kontrahenci.dat");

    // No password yet: none asked, the new one set and the file saved with it.
    ExpectNew(QStringLiteral(u"Tajne-ż"), QStringLiteral(u"Czy chcesz ustawić ochronę hasłem?"));
    EXPECT_TRUE(SetDataFilePassword(list));
    EXPECT_EQ(list->Password, QStringLiteral(u"Tajne-ż"));
    EXPECT_FALSE(list->DataChanged); // saved
    EXPECT_EQ(DataFilePasswordDescription(*list), QStringLiteral(u"Hasło bazy danych.\r\n") + name);

    // Reading the file asks it; letter case counts.
    list->Unload();
    seam.ExpectPassword({QStringLiteral(u"tajne-ż"), QStringLiteral(u"Tajne-ż")}, name);
    EXPECT_EQ(list->Count(), 1);
    list->Unload();
    seam.ExpectPassword({}, name);
    EXPECT_THROW(list->Count(), Exception);
    EXPECT_TRUE(list->NotLoaded());

    // Changing it without the current one changes nothing.
    seam.ExpectPassword({QStringLiteral(u"Tajne-ż")}, name); // the load
    seam.ExpectPassword({QStringLiteral("zle")}, QStringLiteral(u"Hasło bazy danych."));
    EXPECT_FALSE(SetDataFilePassword(list));
    EXPECT_EQ(list->Password, QStringLiteral(u"Tajne-ż"));

    // Removed: empty fields, after the current one.
    seam.ExpectPassword({QStringLiteral(u"Tajne-ż")}, QStringLiteral(u"Hasło bazy danych."));
    ExpectNew(QString(), QStringLiteral(u"Czy chcesz usunąć ochronę hasłem?"));
    EXPECT_TRUE(SetDataFilePassword(list));
    EXPECT_TRUE(list->Password.isEmpty());
    list->Unload();
    EXPECT_EQ(list->Count(), 1); // no question
    EXPECT_TRUE(seam.AllAnswered());
}
