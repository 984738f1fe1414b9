#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "registration/entry/RegRuleView.h"

struct TRegFields;

// What a value-change reaction reads and changes beyond the rule view: the lists the form
// fills, its pages and boxes, the deal record. The form answers from its widgets, the tests
// from plain values. Names are the controls' object names.
class TRegReactionView : public TRegRuleView {
public:
    // A deal or the form's lists are being loaded: no change of the clerk's.
    virtual bool IsLoading() const = 0;
    // A loaded deal's pages are put in step.
    virtual bool IsSettlingLoad() const = 0;
    virtual bool HasFocus(const QString& name) const = 0;
    virtual TRegFields& Fields() = 0;
    // The whole value change of another control: its reaction, the enable rules, its validation.
    virtual void Changed(const QString& name) = 0;
    virtual void RevalidateControls(const QStringList& names) = 0;
    // Empties the controls (running their exits) and validates them again.
    virtual void ClearControlValues(const QStringList& names) = 0;
    // Validation of every page starts again.
    virtual void RestartValidation() = 0;
    virtual void Tell(const QString& text) = 0;

    // Pages and boxes.
    virtual void ShowPage(TRegPage page, bool visible) = 0;
    virtual void EnablePageGroup(TRegPage page, bool enabled) = 0;
    virtual void SetBoxVisible(TRegPage page, const QString& box, bool visible) = 0;

    // Values of single controls.
    virtual int ItemIndex(const QString& name) const = 0;
    virtual int ItemCount(const QString& name) const = 0;
    virtual void SelectItem(const QString& name, int index) = 0;
    virtual void SetCode(const QString& name, const QString& code) = 0;
    // The value as the deal record would hold it.
    virtual void PutText(const QString& name, const QString& text) = 0;
    // The text in the control's edit box as it stands (typed or chosen).
    virtual QString EditText(const QString& name) const = 0;
    virtual void SetEditText(const QString& name, const QString& text) = 0;
    // The clerk typed into the box (a choice from its list is no typing).
    virtual bool TypedByClerk(const QString& name) const = 0;
    virtual void SelectText(const QString& name, int start, int length) = 0;
    // A last-name box is typed (an individual's name) or picked from the owner list.
    virtual void SetTypedNameStyle(const QString& lastName, bool typed) = 0;

    // The form's lists that follow the vehicle.
    virtual void ListOwners() = 0;  // the owner count chosen: owner boxes follow
    virtual void ListLessees() = 0; // the lessee count chosen: lessee boxes follow
    virtual void ListBodiesOf(const QString& vehicleUse) = 0;
    virtual void ListBrandsOf(const QString& vehicleStatus) = 0;
    virtual void ListIssuePlateTypes() = 0;
    virtual void NarrowIssuePlateTypes() = 0;
    // The vehicle use the bodies were last listed for.
    virtual QString ListedVehicleUse() const = 0;
    virtual void SetListedVehicleUse(const QString& code) = 0;

    // The places of a ZIP code (no city: unknown) and the state of the first.
    virtual QStringList ZipCities(const QString& zip, QString& state) = 0;
    // Fills a city and state box from the places of a ZIP code (none: both emptied).
    virtual void ShowPlaces(const QString& city, const QString& state, const QStringList& cities,
                            const QString& stateCode) = 0;
};

// The entry form's reactions to a changed value, one row per control: what follows when the
// clerk (or a load) changes it beyond its own validation. The rows decide when a change
// applies; TRegRevalidation says which controls are validated again. Widget-free.
class TRegReactions {
public:
    using TReaction = void (*)(TRegReactionView& view, const QString& name);
    // Runs the row of the control that changed; false when it has none.
    static bool React(TRegReactionView& view, const QString& changed);
    // The whole table, by the control that changed.
    static const QHash<QString, TReaction>& Table();

    // A ZIP box changed: while the clerk is in it, its city and state come from the ZIP code
    // (or are emptied, with a word, when it is not known); then they and the box change.
    static void ZipChanged(TRegReactionView& view, const QString& zip);
    // The city and state boxes of a ZIP box (none: not a ZIP box with places).
    static std::optional<std::pair<QString, QString>> ZipPlaces(const QString& zip);
    static inline const QString ZipUnknownText = QStringLiteral("Zip code not found.");
    // The cities of a ZIP code in the reference tables, and the state of the first.
    static QStringList LookUpZip(const QString& zip, QString& state);
    // The county the ZIP table gives the ZIP (the edition county table's number); empty when none.
    static QString ZipCounty(const QString& zip);
};
