// The CREE self-withholding date of the company: CARTERA / SALDOS "FECHA AUTORETENEDOR DE RETENCION CREE", a date
// "yyyy/mm/dd" (or "yyyy-mm-dd"). A document dated before it has the CREE withheld from the supplier's or
// customer's net; one dated on it or after has not (the company withholds it itself). Example: with 2026/07/01 a
// note of 2026/06/30 nets 116,100 of 116,500 with 400 of CREE, one of 2026/07/01 nets 116,500. The note views of
// receivables and payables read it alike; the company database's CREE_RETENIDA is the same rule.
#pragma once

#include <QDate>
#include <QString>

namespace kv {

struct ReglaCree {
  QDate desde;    // invalid: no date set, or not a date
  QString texto;  // the setting as stored

  // Reads the setting; a value that is not a date is said (the message names the setting) and then withholds
  // nothing, as an empty one.
  static ReglaCree leer();
  // The rule on a given setting's text, without saying anything.
  static ReglaCree de_texto(const QString& texto);
  bool valida() const { return texto.trimmed().isEmpty() || desde.isValid(); }
  // Whether a document of `fecha` withholds the CREE from its net.
  bool resta(const QDate& fecha) const { return desde.isValid() && fecha.isValid() && fecha < desde; }
};

}  // namespace kv
