/*
 * Registers the abstract layer classes with the toolkit's run-time type information.
 */
#include "plot/plotLayer.h"

wxIMPLEMENT_ABSTRACT_CLASS(plotLayer, wxObject);
wxIMPLEMENT_ABSTRACT_CLASS(plotLayerData, plotLayer);
