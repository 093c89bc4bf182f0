#pragma once
// The copies a template printout proposes: its printer dialog answered with
// "Plik PDF" into a file of the test folder.
#include "support/PrintTestSupport.h"

#include "ui/VqxForm.h"

#include <QSpinBox>

#include <functional>

inline int ProposedCopies(const QString &pdf, const std::function<bool()> &print)
{
    int copies = 0;
    TScriptedDialogSeam seam;
    seam.ExpectForm(QStringLiteral("TeVqxPrinterDialog"), [&copies](TVqxForm &form) {
        copies = FindControl<QSpinBox>(form, QStringLiteral("ceKopie"))->value();
        PressButton(form, QStringLiteral("bWydrukuj"));
    });
    seam.ExpectSaveFile(pdf, QStringLiteral("Zapisz wydruk jako PDF"));
    EXPECT_TRUE(print());
    EXPECT_TRUE(seam.AllAnswered());
    return copies;
}
