/*
 * Settles which data file a declaration writer or viewer works on, then passes a chosen file to
 * the page renderer. Saving and showing propose the same default path, so a form saved under it is
 * the one offered for viewing.
 */
#include "taxes/PlikDeklaracji.h"

#include "core/FileHelpers.h"
#include "platform/ProgramFolder.h"
#include "printing/DeklaracjeHtml.h"

namespace {

const QString FileFilter = QStringLiteral("Pliki archiwum VQX|*.vqx|Inne pliki|*.*");
const QString FileTitle = QStringLiteral("Plik danych");

} // namespace

QString DeclarationDataFile(const QString &form)
{
    return ProgramFolder() + QStringLiteral("dane_") + form + QStringLiteral(".vqx");
}

QString DeclarationSaveName(const QString &fileName, const QString &form)
{
    return fileName.isEmpty() ? AskSaveFileName(FileTitle, DeclarationDataFile(form), FileFilter) : fileName;
}

void ShowDeclarationFile(const QString &fileName, const QString &form, void (*installTemplates)())
{
    const QString file =
        fileName.isEmpty() ? AskOpenFileName(FileTitle, DeclarationDataFile(form), FileFilter) : fileName;
    if (file.isEmpty())
        return;
    // Must come before the rendering, which needs the templates; null means nothing to install.
    if (installTemplates)
        installTemplates();
    GenerateDeclarationFromFile(file, form);
}
