// A small dictionary bundle for the recogniser's tests, in the shapes of
// the dictionary files the build makes (addin/web/ner/data/ in the build folder).

export const FIXTURE = {
  surnames: {
    v: 1, type: 'surnames', count: 18,
    items: [
      ['Иванов', 900, 0], ['Петров', 800, 0], ['Смирнов', 700, 0], ['Соколов', 600, 0],
      ['Сергей', 50, 0], ['Достоевский', 40, 0], ['Толстой', 30, 0], ['Гоголь', 20, 0],
      ['Мазепа', 10, 0], ['Водкин', 9, 0], ['Белых', 8, 0], ['Грозный', 7, 0],
      ['Май', 6, 0], ['Мир', 5, 0], ['Ким', 4, 1], ['Зон', 3, 0, 'Зона'],
      // a common word that a noisy list holds as a surname
      ['Сенатор', 1, 0], ['Писарь', 1, 0],
    ],
  },
  firstNames: {
    v: 1, type: 'first_names', count: 14,
    items: [
      ['Иван', 100, 0], ['Анна', 90, 1], ['Сергей', 80, 0], ['Мария', 70, 1], ['Виктор', 60, 0],
      ['Павел', 50, 0], ['Дмитрий', 40, 0], ['Женя', 30, 2], ['Любовь', 20, 1], ['Пётр', 10, 0], ['Игорь', 5, 0], ['Александр', 4, 0],
      ['Александра', 3, 1], ['Дана', 2, 1],
    ],
  },
  patronymics: {
    v: 1, type: 'patronymics', count: 5,
    items: [
      ['Иванович', 100, 0], ['Ивановна', 90, 1], ['Сергеевна', 80, 1], ['Сергеевич', 70, 0],
      ['Павлович', 60, 0],
    ],
  },
  foreignNames: {
    v: 1,
    declensionExceptions: { indeclinable: ['Шевченко', 'Дюма'], declinable: ['Толстой'] },
    surnames: ['Бисмарк', 'Иванов'],
    firstNames: ['Джон', 'Иван'],
    notice: 'test',
  },
  negativeWords: {
    organizations: ['ООО', 'ИП', 'ООО «', 'завод'],
    toponymMarkers: ['г', 'с', 'ул.'],
    stopwords: ['договор'],
    months: ['май'],
    brands: ['Форд'],
    historicalEpithets: ['Грозный'],
    ambiguousWords: ['мир'],
  },
};
