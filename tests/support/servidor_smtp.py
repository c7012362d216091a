#!/usr/bin/python3
"""SMTP peer of the tests on 127.0.0.1 (Debian's python3-aiosmtpd; run with /usr/bin/python3).

Usage: servidor_smtp.py MODE CERT KEY FOLDER, with the account in KV_SMTP_USUARIO and KV_SMTP_CLAVE.
MODE "starttls": STARTTLS required before anything else, AUTH only after it; "sin_tls": no STARTTLS offered.
Prints the port it listens on, then serves until its standard input closes. Each message received is parsed
with Python's own e-mail package and written to FOLDER as mensaje-N.json (envelope, decoded headers, body
text, attachments in Base64); each AUTH attempt adds a line to FOLDER/autenticaciones.txt saying whether TLS
was on, so a test can prove that no password crossed in the clear.
"""
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult


def main():
    modo, cert, clave_tls, carpeta = sys.argv[1:5]
    # Refused handshakes are what the tests provoke; their tracebacks would only bury the test output.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    usuario = os.environ["KV_SMTP_USUARIO"].encode()
    clave = os.environ["KV_SMTP_CLAVE"].encode()
    contexto = None
    if modo == "starttls":
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(cert, clave_tls)
    cuenta = {"mensajes": 0}

    def autenticar(servidor, sesion, sobre, mecanismo, datos):
        with open(os.path.join(carpeta, "autenticaciones.txt"), "a") as f:
            f.write("tls=%s\n" % (sesion.ssl is not None))
        ok = datos.login == usuario and datos.password == clave
        return AuthResult(success=ok, handled=False, auth_data=datos)

    class Manejador:
        async def handle_DATA(self, servidor, sesion, sobre):
            mensaje = email.message_from_bytes(sobre.original_content, policy=email.policy.default)
            cuerpo = mensaje.get_body(("plain",))
            adjuntos = []
            for parte in mensaje.iter_attachments():
                adjuntos.append({
                    "nombre": parte.get_filename(),
                    "tipo": parte.get_content_type(),
                    "datos": base64.b64encode(parte.get_payload(decode=True)).decode(),
                })
            resumen = {
                "remitente_sobre": sobre.mail_from,
                "destinatarios_sobre": sobre.rcpt_tos,
                "tls": sesion.ssl is not None,
                "usuario": sesion.auth_data.login.decode() if sesion.auth_data else None,
                "from": str(mensaje["From"]),
                "to": str(mensaje["To"]),
                "cc": str(mensaje["Cc"]) if mensaje["Cc"] else "",
                "subject": str(mensaje["Subject"]),
                "date": str(mensaje["Date"]),
                "cuerpo": cuerpo.get_content() if cuerpo is not None else "",
                "adjuntos": adjuntos,
            }
            cuenta["mensajes"] += 1
            ruta = os.path.join(carpeta, "mensaje-%d.json" % cuenta["mensajes"])
            with open(ruta + ".tmp", "w") as f:
                json.dump(resumen, f)
            os.rename(ruta + ".tmp", ruta)
            return "250 OK"

    bucle = asyncio.new_event_loop()
    asyncio.set_event_loop(bucle)

    def fabrica():
        return SMTP(Manejador(), hostname="prueba.ketrova", tls_context=contexto,
                    require_starttls=contexto is not None, authenticator=autenticar,
                    auth_require_tls=contexto is not None, loop=bucle)

    servidor = bucle.run_until_complete(bucle.create_server(fabrica, host="127.0.0.1", port=0))
    print(servidor.sockets[0].getsockname()[1], flush=True)
    bucle.add_reader(sys.stdin.fileno(), lambda: bucle.stop() if not os.read(sys.stdin.fileno(), 1024) else None)
    bucle.run_forever()


if __name__ == "__main__":
    main()
