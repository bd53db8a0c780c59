// Shared constants of the name recogniser.

// The case order used by every paradigm and case list: nominative, genitive,
// dative, accusative, instrumental, prepositional.
export const CASES = Object.freeze(['nom', 'gen', 'dat', 'acc', 'ins', 'pre']);

export const GENDERS = Object.freeze(['male', 'female', 'unknown']);
