/*
 * Builds a signal record from its creator's values, passing the role name to the
 * wxStringClientData base.
 */
#include "core/TagData.h"

// Initialisers follow the member order, so sampleinterval precedes window, unlike in the
// parameters. The live values keep their in-class defaults.
TagData::TagData(const wxString& configuration, const wxString& address, const wxString& description,
                 int datatype, int access, double minimum, double maximum, double idminimum,
                 double idmaximum, bool filteractive, int filter, int window, double sampleinterval,
                 double tau, const wxString& units)
    : wxStringClientData(configuration), address(address), datatype(datatype), access(access),
      minimum(minimum), maximum(maximum), idminimum(idminimum), idmaximum(idmaximum),
      filteractive(filteractive), filter(filter), sampleinterval(sampleinterval), window(window),
      tau(tau), units(units), description(description)
{
}
