#include "printing/ventana_impresion.h"

#include <QApplication>
#include <QKeyEvent>

#include "data/dm.h"
#include "platform/dialogos.h"

namespace kv::impresion {

VentanaImpresion::VentanaImpresion(QWidget* padre) : QDialog(padre) {
  acciones_teclas.insert(Qt::Key_F2, [this] { imprimir(); });
  acciones_teclas.insert(Qt::Key_Return, [this] { imprimir(); });
  acciones_teclas.insert(Qt::Key_Enter, [this] { imprimir(); });
  acciones_teclas.insert(Qt::Key_F10, [this] {
    formato_general = true;
    imprimir();
  });
  acciones_teclas.insert(Qt::Key_Escape, [this] { SBSalirClick(); });
}

VentanaImpresion::~VentanaImpresion() { qApp->removeEventFilter(this); }

void VentanaImpresion::SBSalirClick() { close(); }

void VentanaImpresion::FormKeyDown(QKeyEvent* k) {
  const Qt::KeyboardModifiers m =
      k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (modificadores == ModificadoresTeclas::Ninguno && m != Qt::NoModifier) return;
  if (modificadores == ModificadoresTeclas::SinAltSolo && (m & Qt::AltModifier) &&
      !(m & (Qt::ControlModifier | Qt::ShiftModifier)))
    return;
  auto it = acciones_teclas.find(k->key());
  if (it == acciones_teclas.end()) return;
  k->accept();
  const auto accion = it.value();  // the action may change the table or close the window
  accion();
}

void VentanaImpresion::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  qApp->installEventFilter(this);
}

void VentanaImpresion::hideEvent(QHideEvent* e) {
  qApp->removeEventFilter(this);
  QDialog::hideEvent(e);
}

bool VentanaImpresion::eventFilter(QObject* o, QEvent* e) {
  // The window sees keys before its controls do.
  if (e->type() == QEvent::KeyPress) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w && w->window() == this) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (acciones_teclas.contains(k->key())) {
        FormKeyDown(k);
        return true;
      }
    }
  }
  return QDialog::eventFilter(o, e);
}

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
