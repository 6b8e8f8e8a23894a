// What the actor table's files share and nobody else needs.
#pragma once
#include "game1/actors/actor.h"

// Releases the actor's matrix blocks; its matrix pointers become null.
void act_release_matrices(sActor *a);
// The root matrix (4s form) of position, rotation and scale.
void act_root_matrix(const sActor *a, ZglMatrix *out);
// A "lex" model and "JNT" joint data that can be read.
bool act_model_ok(const LexModel *m);
bool act_joints_ok(const void *joints);
// The model's name contains the text (the name field need not end in NUL).
bool act_model_named(const LexModel *m, const char *text);
