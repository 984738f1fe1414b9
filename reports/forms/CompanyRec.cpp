/*
 * Shortens five of the company's texts in place; City, State, Zip and MarlowCode keep their
 * length.
 */
#include "reports/forms/CompanyRec.h"

void TCompanyRec::Cut() {
    Name = Name.left(30);
    DMVLicense = DMVLicense.left(11);
    DMVCode = DMVCode.left(9);
    Address = Address.left(30);
    Phone = Phone.left(15);
}
