/*
 * Collects quads on the CPU as plain triangle vertices and sends them to GL in a single draw.
 * Added quads pile up until the owner clears them, because drawing uploads the list but does not
 * empty it. Construction, drawing and destruction call GL, so they need a current context.
 */
#include "SoftQuadBatch.h"

#include <cstddef>

namespace sdlfront {

SoftQuadBatch::SoftQuadBatch() {
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    // Bound before the attribute pointers are set, since each pointer records the buffer bound at
    // that moment.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, cornerX)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, softness)));
    glBindVertexArray(0);
}

SoftQuadBatch::~SoftQuadBatch() {
    glDeleteBuffers(1, &vbo_);
    glDeleteVertexArrays(1, &vao_);
}

void SoftQuadBatch::add(engine::Vec3 c, engine::Vec3 a, engine::Vec3 b, engine::Color color,
                        float softness) {
    Vertex corners[4] = {{c - a - b, -1, -1, color, softness},
                         {c + a - b, 1, -1, color, softness},
                         {c + a + b, 1, 1, color, softness},
                         {c - a + b, -1, 1, color, softness}};
    // Two triangles share the diagonal from corner 0 to corner 2, so one quad adds six vertices
    // and no index buffer is needed.
    for (int i : {0, 1, 2, 0, 2, 3}) vertices_.push_back(corners[i]);
}

void SoftQuadBatch::draw() {
    if (vertices_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
    glBindVertexArray(0);
}

}  // namespace sdlfront
