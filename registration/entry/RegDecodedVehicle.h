#pragma once
#include <QHash>
#include <QString>

class QWidget;

// The vehicle values the Vehicle page shows for one VIN: decoded from it, or a template's for
// the VIN pattern it keeps. A VIN that decodes to nothing does not keep them beside it; what the
// clerk changed since stays.
class TRegDecodedVehicle {
public:
    explicit TRegDecodedVehicle(const QHash<QString, QWidget*>& controls) : Controls(controls) {}

    // What the vehicle controls show now belongs to vin.
    void Remember(const QString& vin);
    // The deal's vehicle values as loaded belong to its VIN when that is a template's pattern
    // (holds "?"): a real VIN typed over it is judged by the decoder, not by the template.
    void RememberPattern(const QString& vin);
    // vin decoded to nothing: clears the remembered values of another VIN still shown; false
    // when nothing was remembered or vin is that VIN.
    bool Forget(const QString& vin);

private:
    QWidget* Control(const char* name) const { return Controls.value(QString::fromLatin1(name)); }

    const QHash<QString, QWidget*>& Controls;
    QString Vin, MakeText, Year, Model, Weight, Body;
};
