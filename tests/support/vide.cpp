// Unité vide : la bibliothèque de soutien des tests existe même sans autre source.
