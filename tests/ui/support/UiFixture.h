#pragma once

#include <functional>

class QDialog;
class TestFolder;

// Runs `answer` on the next modal dialog as soon as it is shown.
void NaDialog(std::function<void(QDialog*)> answer);

// The tests read the Czech texts: the language is fixed rather than taken from the machine's locale.
void CeskeNastaveni(const TestFolder& folder);

#include <QStringList>
#include <memory>

class TMainForm;

// The main window with its dialogs, on the folder's data, in Czech, shown and exposed; the record
// of shown messages starts empty.
std::unique_ptr<TMainForm> OtevriHlavniOkno(const TestFolder& folder, const QStringList& arguments);
