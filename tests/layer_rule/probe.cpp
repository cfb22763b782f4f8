// Compiled in the include root of one layer with one header named by the
// build: it compiles when the header's layer is below the probe's, and fails
// for want of the header when it is above or beside it.
#include QUILLET_PROBE_HEADER

int QuilletLayerProbe() { return 0; }
