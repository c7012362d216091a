// What the messaging service's client (net/mensajeria.h) needs of the company database: the company's
// registered log-in body (AUDITORIA type 500, document 1) and the record that a log-in happened (document 2;
// the token itself is never stored).
#pragma once

#include <QByteArray>
#include <QString>

namespace kv {
class Attachment;

QByteArray cuerpo_login_mensajeria(Attachment& att);
void registrar_inicio_mensajeria(Attachment& att, const QString& nit_compania);

}  // namespace kv
