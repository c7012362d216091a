// What the log-in establishes and every window reads: who is working, in which company, on which cash
// register, with which receipt and invoice prefixes. The main window carries these values; the data modules
// reach them through Tfdm::principal(), so they also work without a window (tests, benchmarks).
#pragma once

#include <QImage>
#include <QString>

struct ValoresPrincipal {
  bool primera_activacion = true;
  QString separador = "/";
  QString usuario_acceso;  // as typed; also the database user name
  QString clave_usuario;   // kept in memory only
  bool es_administrador = false;
  QString servidor;
  QString codigo_compania;
  QString nombre_compania;
  QString nit_compania;
  QString direccion_compania;
  QString telefonos_compania;
  QString encabezado_compania;
  QImage logo_compania;
  QString cobrador;
  QString caja;
  QString prefijo_recibo;
  QString prefijo_factura;
  QString punto_venta;
};
