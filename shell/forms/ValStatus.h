#pragma once
#include <functional>

class QObject;
class QWidget;
class TValControlItem;
class TValForm;

// State of one checked control.
enum TValStatus { vsValid, vsInvalid, vsOptional, vsDisabled };

// Tab directions in which a control item asks its form's OnValTab handler.
enum TValTabEvent { vteNone, vteForward, vteBackward, vteBoth };

// A form's own rule for one control; Valid comes in as vsInvalid.
using TValidateEvent = std::function<void(TValControlItem* sender, QWidget* target, TValStatus& valid)>;
// Lets a form stop a Tab move or a validation jump at a control.
using TValTabNotifyEvent = std::function<void(TValForm* sender, TValTabEvent eventType, bool& done)>;
// Validity (or a group's enabling) changed.
using TValChgEvent = std::function<void(QObject* sender, bool valid)>;
// A group-wide rule that may turn a valid group invalid.
using TGroupValEvent = std::function<void(QObject* sender, bool& valid)>;
