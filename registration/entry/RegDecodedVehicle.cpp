/*
 * Keeps a copy of the vehicle controls' values with the VIN they belong to, so that they can be
 * taken off when another VIN decodes to nothing. Remember and RememberPattern take the copy;
 * Forget compares it with the controls and clears those that still match.
 */
#include "registration/entry/RegDecodedVehicle.h"

#include <QComboBox>
#include <QLineEdit>

#include "shell/forms/MapComboBox.h"

namespace {
QString EditText(QWidget* control) {
    auto* edit = qobject_cast<QLineEdit*>(control);
    return edit ? edit->text() : QString();
}
}  // namespace

void TRegDecodedVehicle::Remember(const QString& vin) {
    auto* make = qobject_cast<QComboBox*>(Control("cbVehMake"));
    auto* body = qobject_cast<TMapComboBox*>(Control("cbVehBody"));
    Vin = vin.trimmed();
    MakeText = make ? make->currentText() : QString();
    Year = EditText(Control("edVehYear"));
    Model = EditText(Control("edModel"));
    Weight = EditText(Control("edEmptyWeight"));
    Body = body ? body->CurrentCode() : QString();
}

void TRegDecodedVehicle::RememberPattern(const QString& vin) {
    if (vin.contains(u'?'))
        Remember(vin);
    else
        Vin.clear();
}

bool TRegDecodedVehicle::Forget(const QString& vin) {
    if (Vin.isEmpty() || Vin == vin.trimmed())
        return false;
    auto* make = qobject_cast<QComboBox*>(Control("cbVehMake"));
    if (make && make->currentText() == MakeText)
        make->setEditText(QString());
    // Each control is judged alone: if only the model was retyped, the year is cleared and the new
    // model stays.
    for (const auto& [name, value] :
         {std::pair{"edVehYear", Year}, std::pair{"edModel", Model}, std::pair{"edEmptyWeight", Weight}})
        if (auto* edit = qobject_cast<QLineEdit*>(Control(name)); edit && edit->text() == value)
            edit->clear();
    auto* body = qobject_cast<TMapComboBox*>(Control("cbVehBody"));
    if (body && !Body.isEmpty() && body->CurrentCode() == Body)
        body->Clear();
    // An empty Vin means nothing is remembered, so a second call returns false.
    Vin.clear();
    return true;
}
