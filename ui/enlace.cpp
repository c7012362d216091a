#include "ui/enlace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "data/dataset.h"
#include "data/fb.h"
#include "ui/ventana.h"

namespace kv {

namespace {

bool es_entero_enlace(int tipo) {
  return tipo == QMetaType::Int || tipo == QMetaType::LongLong || tipo == QMetaType::Short || tipo == QMetaType::UInt;
}

}  // namespace

Enlaces::Enlaces(ClientDataSet* ds, QObject* padre) : QObject(padre), ds_(ds) {
  // A row opened, posted or cancelled anew: what was typed and not written belongs to the row that went.
  connect(ds_, &ClientDataSet::estructura_cambiada, this, [this] {
    for (auto& e : enlaces_) e.sucio = false;
    mostrar();
  });
  connect(ds_, &ClientDataSet::fila_cambiada, this, [this] { mostrar(); });
  connect(ds_, &ClientDataSet::posicion_cambiada, this, [this] { mostrar(); });
}

Enlaces::Enlace* Enlaces::buscar(QWidget* control) {
  for (auto& e : enlaces_)
    if (e.control == control) return &e;
  return nullptr;
}

bool Enlaces::editable() {
  if (!ds_->activo() || ds_->vacio()) return false;
  if (!ds_->editando()) {
    ds_->editar();
    if (al_editar) al_editar();
  }
  return true;
}

void Enlaces::cambiado(const QString& campo) {
  if (al_cambiar) al_cambiar(campo);
}

void Enlaces::campo(QLineEdit* e, const QString& campo) {
  enlaces_.push_back({Tipo::Campo, e, campo});
  connect(e, &QLineEdit::textEdited, this, [this, e] {
    proteger([this, e] {
      Enlace* en = buscar(e);
      if (!en || !editable()) return;
      en->sucio = true;
    });
  });
  connect(e, &QLineEdit::editingFinished, this, [this, e] {
    proteger([this, e] {
      Enlace* en = buscar(e);
      if (en && en->sucio) escribir(*en);
    });
  });
  mostrar(enlaces_.back());
}

void Enlaces::casilla(QCheckBox* c, const QString& campo) {
  enlaces_.push_back({Tipo::Casilla, c, campo});
  connect(c, &QCheckBox::clicked, this, [this, c](bool marcada) {
    proteger([this, c, marcada] {
      Enlace* en = buscar(c);
      if (!en) return;
      if (!editable()) {
        mostrar(*en);
        return;
      }
      ds_->set_valor(en->campo, marcada ? "S" : "N");
      cambiado(en->campo);
    });
  });
  mostrar(enlaces_.back());
}

void Enlaces::lista(QComboBox* c, const QString& campo, const QList<std::pair<QVariant, QString>>& valores) {
  Enlace en{Tipo::Lista, c, campo};
  en.valores = valores;
  enlaces_.push_back(en);
  llenar(enlaces_.back());
  connect(c, &QComboBox::activated, this, [this, c](int i) {
    proteger([this, c, i] {
      Enlace* en = buscar(c);
      if (!en) return;
      if (!editable() || i < 0) {
        mostrar(*en);
        return;
      }
      QVariant v = c->itemData(i);
      if (ds_->valor(en->campo) != v || ds_->es_nulo(en->campo) != v.isNull()) {
        ds_->set_valor(en->campo, v);
        cambiado(en->campo);
      }
    });
  });
}

void Enlaces::lista(QComboBox* c, const QString& campo, ClientDataSet* fuente, const QString& clave,
                    std::function<QString(const ClientDataSet&, int)> texto) {
  lista(c, campo, {});
  Enlace* en = buscar(c);
  en->fuente = fuente;
  en->clave = clave;
  en->texto = std::move(texto);
  llenar(*en);
}

void Enlaces::llenar(Enlace& e) {
  auto* c = static_cast<QComboBox*>(e.control);
  if (e.fuente) {
    e.valores.clear();
    if (e.fuente->activo())
      for (int i = 0; i < e.fuente->registros(); ++i)
        e.valores.append({e.fuente->valor(i, e.clave), e.texto(*e.fuente, i)});
  }
  bool antes = mostrando_;
  mostrando_ = true;
  c->clear();
  for (const auto& [valor, titulo] : e.valores) c->addItem(titulo, valor);
  mostrando_ = antes;
  mostrar(e);
}

void Enlaces::recargar(QComboBox* c) {
  if (Enlace* e = buscar(c)) llenar(*e);
}

void Enlaces::cambiar_valores(QComboBox* c, const QList<std::pair<QVariant, QString>>& valores) {
  if (Enlace* e = buscar(c)) {
    e->valores = valores;
    llenar(*e);
  }
}

void Enlaces::mostrar() {
  for (auto& e : enlaces_) mostrar(e);
}

void Enlaces::mostrar(Enlace& e) {
  const bool hay = ds_->activo() && !ds_->vacio();
  QVariant v = hay ? ds_->valor(e.campo) : QVariant();
  switch (e.tipo) {
    case Tipo::Campo: {
      auto* l = static_cast<QLineEdit*>(e.control);
      // What the user is typing stays until it is written.
      if (e.sucio) return;
      QString t = texto_valor(v);
      if (l->text() != t) l->setText(t);
      return;
    }
    case Tipo::Casilla:
      static_cast<QCheckBox*>(e.control)->setChecked(v.toString() == "S");
      return;
    case Tipo::Lista: {
      auto* c = static_cast<QComboBox*>(e.control);
      int i = -1;
      for (int k = 0; k < c->count() && i < 0; ++k) {
        QVariant d = c->itemData(k);
        if (v.isNull() ? d.isNull() : !d.isNull() && d.toString().trimmed() == v.toString().trimmed()) i = k;
      }
      c->setCurrentIndex(i);
      return;
    }
  }
}

void Enlaces::escribir(Enlace& e) {
  auto* l = static_cast<QLineEdit*>(e.control);
  if (!editable()) {
    e.sucio = false;
    mostrar(e);
    return;
  }
  QString t = l->text();
  const Campo* c = ds_->buscar_campo(e.campo);
  // An emptied field is no value: a required one is then refused at the save, never stored blank.
  QVariant v = t.trimmed().isEmpty() ? QVariant() : QVariant(t);
  if (c && es_entero_enlace(c->tipo) && !v.isNull()) {
    bool ok = false;
    qlonglong n = t.trimmed().toLongLong(&ok);
    if (!ok) {
      throw DbError(QString("'%1' no es un número entero válido para el campo %2")
                        .arg(t, c->titulo.isEmpty() ? e.campo : c->titulo));
    }
    v = n;
  }
  ds_->set_valor(e.campo, v);
  e.sucio = false;
  mostrar(e);
  cambiado(e.campo);
}

void Enlaces::escribir() {
  for (auto& e : enlaces_)
    if (e.tipo == Tipo::Campo && e.sucio) escribir(e);
}

bool Enlaces::pendiente() const {
  for (const auto& e : enlaces_)
    if (e.sucio) return true;
  return false;
}

}  // namespace kv
