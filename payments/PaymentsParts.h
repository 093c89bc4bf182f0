#pragma once
// The payments folder's registration: the transfer and bank-branch classes
// and lists, and the services of transfers and account numbers.
void RegisterPaymentsParts();
