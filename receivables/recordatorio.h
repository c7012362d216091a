// The texts of a receivables reminder: the e-mail body (columns by two TABs, CR LF lines) and the message of the
// messaging service (dashes, line breaks), from the rows the statement shows. Amounts are written in the
// program's Colombian currency format whatever the desktop's locale: formato_pesos(1234567.5) = "$ 1.234.567,50".
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

#include "data/decimal.h"

namespace kv::cartera {

struct FilaRecordatorio {
  QString tipo;     // the document type's short name
  QString prefijo;  // written together with the number
  QString numero;
  QDate fecha, vence;
  Decimal saldo;
};

struct Recordatorio {
  QString nombre, contacto;
  QString apertura, cierre, pie;  // message templates 990, 991 and 999 (empty when missing)
  QDate corte;
  std::vector<FilaRecordatorio> filas;
  std::optional<Decimal> total;  // the statement's balance total; none when it has no rows
};

QString formato_pesos(const Decimal& monto);
QString texto_correo(const Recordatorio& r);
// The footer goes through the HTML encoding of the messaging service; the caller passes it encoded.
QString texto_mensaje(const Recordatorio& r);
// The JSON body of "/send-message": clientId, phone, message in that order, standard escapes.
QByteArray cuerpo_mensaje(const QString& nit_compania, const QString& telefono, const QString& texto);

}  // namespace kv::cartera
