#include "printing/ventana_impresion.h"

#include <QGuiApplication>

#include "data/dm.h"
#include "platform/dialogos.h"

namespace kv::impresion {

VentanaImpresion::VentanaImpresion(QWidget* padre) : QDialog(padre) {
  teclas = new kv::TablaTeclas(this, ModificadoresTeclas::Cualquiera);
  teclas->agregar(Qt::Key_F2, [this] { imprimir(); });
  teclas->agregar(Qt::Key_Return, [this] { imprimir(); });
  teclas->agregar(Qt::Key_Enter, [this] { imprimir(); });
  teclas->agregar(Qt::Key_F10, [this] {
    formato_general = true;
    imprimir();
  });
  teclas->agregar(Qt::Key_Escape, [this] { SBSalirClick(); });
}

VentanaImpresion::~VentanaImpresion() = default;

void VentanaImpresion::SBSalirClick() { close(); }

int VentanaImpresion::numero_pagina() const { return motor_ ? motor_->numero_pagina : 1; }
int VentanaImpresion::lineas_pagina() const { return motor_ ? motor_->lineas_pagina : 0; }

QString texto_advertencias(const FormatoImpresion& formato, const QStringList& advertencias) {
  if (advertencias.isEmpty()) return {};
  return QStringLiteral("El formato de impresión %1 %2 tiene valores que no se imprimieron como indica: %3.")
      .arg(formato.formato.TIDO_COD)
      .arg(formato.formato.PREF_PRE, advertencias.join(QStringLiteral("; ")));
}

ResultadoImpresion VentanaImpresion::imprimir_formato(const FormatoImpresion& formato, const Variante& variante,
                                                      DatosImpresion datos, const Preparacion& preparacion) {
  paginas_ = 0;
  if (!preparar(RvSystem1, formato.formato, preparacion, this)) {
    close();
    return ResultadoImpresion::SinImpresora;
  }
  motor_ = std::make_unique<MotorFormato>(formato, variante, std::move(datos));
  ResultadoImpresion r = ResultadoImpresion::Impreso;
  try {
    if (!RvSystem1.ejecutar([this](Instantanea& destino) { motor_->imprimir(destino); }, this, &paginas_))
      r = ResultadoImpresion::Cancelado;
  } catch (const ErrorFormato& e) {
    kv::dialogos().mensaje(this, kv::TipoMensaje::Error, QGuiApplication::applicationDisplayName(), e.mensaje());
    r = ResultadoImpresion::Fallo;
  } catch (const kv::Abortar&) {
    r = ResultadoImpresion::Fallo;
  } catch (const std::exception& e) {
    // database and output errors go through the central error handling
    if (fdm)
      fdm->ManejarError(nullptr, nullptr, e);
    else
      kv::dialogos().mensaje(this, kv::TipoMensaje::Error, QGuiApplication::applicationDisplayName(),
                             QString::fromStdString(e.what()));
    r = ResultadoImpresion::Fallo;
  }
  const QString aviso = texto_advertencias(formato, motor_->advertencias());
  if (!aviso.isEmpty() && fdm) fdm->mostrar_advertencia(aviso);
  return r;
}

}  // namespace kv::impresion
