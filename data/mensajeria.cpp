/*
 * Reads and writes what a messaging log-in leaves in AUDITORIA, and works out the phone and
 * address to use from CONFIGURACION and the secrets store. Each database call takes the
 * Attachment, so it runs in a transaction of its own.
 */
#include "data/mensajeria.h"

#include "data/dataset.h"
#include "data/fb.h"
#include "platform/secretos.h"

namespace kv {

QByteArray cuerpo_login_mensajeria(Attachment& att) {
  // Of several registered bodies, the one with the highest AUDI_ID wins.
  return texto_valor(valor_unico(att,
                                 "SELECT FIRST 1 AUDI_DATOS FROM AUDITORIA WHERE TIDO_COD = 500 AND AUDI_IDDOC = 1 "
                                 "ORDER BY AUDI_ID DESC"))
      .toUtf8();
}

void registrar_inicio_mensajeria(Attachment& att, const QString& nit_compania) {
  ejecutar(att,
           "INSERT INTO AUDITORIA (TIDO_COD, AUDI_IDDOC, AUDI_COD, AUDI_OPER, AUDI_DATOS) "
           "VALUES (500, 2, ?, 'I', 'Inicio de sesión en el servicio de mensajería')",
           {nit_compania});
}

QString con_prefijo_pais(const QString& telefono, const QString& prefijo_pais) {
  const QString t = telefono.trimmed();
  // No "+" is added here: "300 1" with prefix "+57" gives "+57300 1", inner blanks kept.
  return t.startsWith('+') ? t : prefijo_pais.trimmed() + t;
}

QString telefono_mensajeria(Attachment& att, const QString& telefono) {
  const QString prefijo = texto_valor(valor_unico(
      att, "SELECT CONF_VALOR FROM CONFIGURACION WHERE CONF_MODULO = ? AND CONF_CATEGORIA = ? AND CONF_PROPIEDAD = ?",
      {"GENERAL", "GENERAL", "PREFIJO DE PASIS PREDETERMINADO PARA MENSAJES DE WHATSAPP"}));
  return con_prefijo_pais(telefono, prefijo);
}

QString direccion_mensajeria() {
  const QString direccion = secretos().valor("MENSAJERIA", "DIRECCION").trimmed();
  return direccion.startsWith("https://", Qt::CaseInsensitive) ? direccion : QString();
}

QString texto_sin_mensajeria() {
  return QString::fromUtf8(
      "El servicio de mensajería no está configurado en esta instalación: falta DIRECCION en la sección "
      "MENSAJERIA de secretos.cfg.");
}

}  // namespace kv
