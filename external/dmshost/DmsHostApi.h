/* What the dealer-system simulator and the program agree on for the dealer system's XML
 * interface (the KPX web suite): the API namespace of the "eoapi" prefix and the end-of-text
 * byte that ends every request and reply. */
#ifndef PLATEWELL_DMSHOST_API_H
#define PLATEWELL_DMSHOST_API_H

#define DMSHOST_EOAPI_NAMESPACE "http://www.kpx-dms.example/eoapi/1.0"
#define DMSHOST_END_OF_TEXT '\x03'

#endif
