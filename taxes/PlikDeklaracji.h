#pragma once
// The files of the declaration writers: where a form's data file lies, the
// name a writer saves under and the rendering of a data file as the form's
// page. The file dialogs are titled "Plik danych" with the filter "Pliki
// archiwum VQX|*.vqx|Inne pliki|*.*".
#include <QString>

// The program folder's "dane_" + form + ".vqx".
QString DeclarationDataFile(const QString &form);
// The file name when given; else the user chooses one (the form's data file
// proposed; cancelling ends the operation silently).
QString DeclarationSaveName(const QString &fileName, const QString &form);
// Renders the data file (empty: the user chooses one, the form's data file
// proposed; nothing when he does not) as the form's page and offers it; the
// form's templates are installed first where missing.
void ShowDeclarationFile(const QString &fileName, const QString &form, void (*installTemplates)());
