#include "controls/library/pads/XYControlContainer.h"

// The plain pad is built here once, so the template is compiled with the library.
template class XYControlContainer<XYControlView>;
