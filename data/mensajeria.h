// What the messaging service's client (net/mensajeria.h) needs of the company database and the installation: the
// company's registered log-in body (AUDITORIA type 500, document 1), the record that a log-in happened (document
// 2; the token itself is never stored), the phone a message goes to and the service's address.
#pragma once

#include <QByteArray>
#include <QString>

namespace kv {
class Attachment;

QByteArray cuerpo_login_mensajeria(Attachment& att);
void registrar_inicio_mensajeria(Attachment& att, const QString& nit_compania);

// The phone to send to: the number as stored when it begins with "+", else with the country prefix in front.
QString con_prefijo_pais(const QString& telefono, const QString& prefijo_pais);
// The same with the company's prefix, "PREFIJO DE PASIS PREDETERMINADO PARA MENSAJES DE WHATSAPP".
QString telefono_mensajeria(Attachment& att, const QString& telefono);
// The service's address, "DIRECCION" of section [MENSAJERIA] in "secretos.cfg"; empty unless it is an https
// address, which `texto_sin_mensajeria` then tells the user.
QString direccion_mensajeria();
QString texto_sin_mensajeria();

}  // namespace kv
