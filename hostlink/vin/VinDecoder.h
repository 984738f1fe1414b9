#pragma once
#include <QString>
#include <functional>

// A code-to-text look-up of a decoder (body, fuel, make, model or vehicle type): true with the
// text when the code is found. A decoder without one keeps the code itself.
using TVinLookup = std::function<bool(const QString& code, QString& text)>;

// What the engine choice reads of either decoder (local or web): writing VIN decodes it.
class TVinDecoder {
public:
    virtual ~TVinDecoder() = default;
    virtual void SetVIN(const QString& vin) = 0;
    virtual QString VehType() const = 0;
    virtual QString Body() const = 0;
    virtual QString Fuel() const = 0;
    virtual QString Make() const = 0;
    virtual QString Model() const = 0;
    virtual QString FullModel() const = 0;
    virtual QString Year() const = 0;
    virtual quint16 Weight() const = 0;
    virtual bool CheckSumValid() const = 0;
    virtual bool CompletelyValid() const = 0;
};
